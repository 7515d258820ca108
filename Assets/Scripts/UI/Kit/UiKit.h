#pragma once
// The kit every code-built screen is made with. Only the number formatting lives here so far;
// the rectangle, image, text and button makers join it with the interface shell.
#include <cstdint>
#include <string>

namespace quarvel {

class UiKit {
 public:
  // A coin amount as the player reads it: digits grouped by three with ",", no decimals, a
  // leading "-" for negatives (1250 -> "1,250"), whatever the user's locale.
  static std::string FormatCoins(std::int32_t value);
};

}  // namespace quarvel
