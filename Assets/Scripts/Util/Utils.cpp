#include "Util/Utils.h"

#include <cmath>

#include <fmt/format.h>

namespace quarvel {

std::string Utils::TimeToText(float time) {
  // A countdown never shows less than nothing; without this -0.5 would read "-1:00".
  if (!(time > 0.0f)) time = 0.0f;
  // Keeps the minute count within an int; no timer comes near a thousand years.
  if (time > 3.0e10f) time = 3.0e10f;
  int seconds = static_cast<int>(std::ceil(std::fmod(time, 60.0f)));
  int minutes = static_cast<int>(std::floor(time / 60.0f));
  // 59.2 s rounds up to a whole minute.
  if (seconds == 60) {
    seconds = 0;
    minutes += 1;
  }
  return fmt::format("{}:{:02}", minutes, seconds);
}

}  // namespace quarvel
