#pragma once
// Booster kinds; level files store them as their number.
#include <array>
#include <cstdint>

namespace quarvel {

enum class BoosterType : std::int32_t {
  MAGNET = 0,
  UNDO = 1,     // the last icon that entered the tray goes back into the bowl
  SHUFFLE = 2,  // the heap is tossed up and falls again
};

// Every booster, in the pad's order.
inline constexpr std::array<BoosterType, 3> AllBoosterTypes{BoosterType::MAGNET, BoosterType::UNDO,
                                                            BoosterType::SHUFFLE};

constexpr bool IsBoosterType(BoosterType type) { return type >= BoosterType::MAGNET && type <= BoosterType::SHUFFLE; }

}  // namespace quarvel
