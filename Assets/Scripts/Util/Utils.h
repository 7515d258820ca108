#pragma once
// Small helpers shared by the level screens.
#include <string>

namespace quarvel {

struct Utils {
  // Minutes and seconds of a remaining time, seconds rounded up: 125.2 -> "2:06", 59.2 -> "1:00",
  // 0.3 -> "0:01". A negative or not-a-number time reads as "0:00".
  static std::string TimeToText(float time);
};

}  // namespace quarvel
