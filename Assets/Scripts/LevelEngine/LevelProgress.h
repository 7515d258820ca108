#pragma once
// Which levels the player may play, wins, buying the next level, and starting a level.
//
// Levels are numbered from 0 without an upper limit. The first AuthoredLevelCount indexes play
// the authored assets "Levels/Level01" to "Levels/Level150"; every later index reuses them in
// cycles, each cycle with TimeCutPerCycle seconds less (never under 60). The cycles start at
// FirstReplayedIndex: a player past the last level plays the real levels again, not the
// introduction. All progress lives in the current save record, so a replaced record changes what
// is unlocked at once.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "LevelEngine/Level.h"
#include "core/Event.h"

namespace quarvel {

class LevelProgress {
 public:
  static constexpr std::int32_t AuthoredLevelCount = 150;
  // Level 11, the first after the introduction.
  static constexpr std::int32_t FirstReplayedIndex = 10;
  static constexpr std::int32_t TimeCutPerCycle = 15;
  static constexpr std::int32_t MinimumCycleTime = 60;
  static constexpr std::string_view GameScene = "TripleMatchLumo";
  static constexpr std::string_view MenuScene = "MainMenu";

  static std::int32_t UnlockedCount();
  static std::int32_t FrontierIndex() { return UnlockedCount() - 1; }
  static bool IsUnlocked(std::int32_t index);
  // Every index up to the best beaten one counts as beaten.
  static bool IsBeaten(std::int32_t index);
  static std::string DisplayName(std::int32_t index);

  // The authored asset an index plays (0-based) and its cycle, 0 for the first time through.
  struct Slot {
    std::int32_t asset = 0;
    std::int32_t cycle = 0;
  };
  static Slot SlotOf(std::int32_t index);
  // "Levels/Level" + the number (two digits at least) of the authored asset an index plays.
  static std::string AssetPath(std::int32_t index);
  // The authored asset itself in the first cycle, else a copy with less time named
  // "<asset>_cycle<n>". Null (logged) when the asset is missing.
  static std::shared_ptr<const Level> BuildLevel(std::int32_t index);

  // Hands the level over through LevelToLoad and starts loading the gameplay scene. Callers
  // check IsUnlocked.
  static void Play(std::int32_t index);

  // Records a win: raises the best beaten index and unlocks the next level; saves "level_win".
  static void MarkBeaten(std::int32_t index);
  // A won level: marked beaten and its coins paid in one save ("level_win"), since a process
  // killed between two saves would keep the level without its coins, and each save would upload
  // the cloud copy again.
  static void GrantWin(std::int32_t index);

  // Only the first locked level can be bought; coins are not looked at.
  static bool CanBuyUnlock(std::int32_t index) { return index == UnlockedCount(); }
  // Spends LevelUnlockCost coins and unlocks that level; false when it cannot be bought.
  static bool TryBuyUnlock(std::int32_t index);
  // Raised after a bought unlock has been saved, with the level's index.
  static engine::EventSink<std::int32_t> Unlocked();
};

}  // namespace quarvel
