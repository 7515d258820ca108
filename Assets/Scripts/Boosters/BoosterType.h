#pragma once
// Booster kinds; level files store them as their number.
#include <cstdint>

namespace quarvel {

enum class BoosterType : std::int32_t {
  MAGNET = 0,
};

}  // namespace quarvel
