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
  // Undo takes back one tap, so it costs less than the magnet; a shuffle digs the whole heap.
  static constexpr std::int32_t UndoPrice = 40;        // "booster_buy" in a level, "shop_undo" in the shop
  static constexpr std::int32_t ShufflePrice = 60;     // "booster_buy" in a level, "shop_shuffle" in the shop
  static constexpr std::int32_t ContinueCost = 60;     // "continue"
  static constexpr std::int32_t ContinueSeconds = 60;  // seconds on the timer after a continue
};

}  // namespace quarvel
