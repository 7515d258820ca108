#pragma once
// Fixed prices and rewards of the game's economy, in coins unless named otherwise.
#include <cstdint>

namespace quarvel {

struct Economy {
  static constexpr std::int32_t LevelWinReward = 30;      // "level_win"
  static constexpr std::int32_t LevelUnlockCost = 100;    // "level_unlock"
  static constexpr std::int32_t MagnetPrice = 50;         // "booster_buy" in a level, "shop_magnet" in the shop
  static constexpr std::int32_t MagnetBundleCount = 5;    // magnets in the shop bundle
  static constexpr std::int32_t MagnetBundlePrice = 200;  // "shop_magnet"
  static constexpr std::int32_t ContinueCost = 60;        // "continue"
  static constexpr std::int32_t ContinueSeconds = 60;     // seconds on the timer after a continue
};

}  // namespace quarvel
