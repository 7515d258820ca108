#include "LevelEngine/LevelProgress.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

#include "LevelEngine/LevelToLoad.h"
#include "Meta/Economy.h"
#include "Meta/Inventory.h"
#include "Meta/ItemIds.h"
#include "Meta/SaveManager.h"
#include "core/Log.h"
#include "core/Scenes.h"
#include "resources/Resources.h"

namespace quarvel {

namespace {
engine::Event<std::int32_t> unlocked;
}  // namespace

std::int32_t LevelProgress::UnlockedCount() {
  const SaveData* data = SaveManager::Data();
  // Before the save is loaded only the first level is open, as in a new record.
  return data != nullptr ? data->unlockedLevels : 1;
}

bool LevelProgress::IsUnlocked(std::int32_t index) { return index >= 0 && index < UnlockedCount(); }

bool LevelProgress::IsBeaten(std::int32_t index) {
  const SaveData* data = SaveManager::Data();
  return (data != nullptr ? data->bestBeatenLevel : -1) >= index;
}

std::string LevelProgress::DisplayName(std::int32_t index) {
  return "Level " + std::to_string(std::int64_t(index) + 1);
}

LevelProgress::Slot LevelProgress::SlotOf(std::int32_t index) {
  if (index < AuthoredLevelCount) return {index, 0};
  // Past the last level the rounds leave the introduction out: a player who has beaten every
  // level meets the real ones again, not the first steps.
  const std::int32_t round = AuthoredLevelCount - FirstReplayedIndex;
  const std::int32_t past = index - AuthoredLevelCount;
  return {FirstReplayedIndex + past % round, 1 + past / round};
}

std::string LevelProgress::AssetPath(std::int32_t index) {
  return fmt::format("Levels/Level{:02d}", SlotOf(index).asset + 1);
}

std::shared_ptr<const Level> LevelProgress::BuildLevel(std::int32_t index) {
  const std::int32_t cycle = SlotOf(index).cycle;
  const std::string path = AssetPath(index);
  std::shared_ptr<const Level> asset = engine::Resources::Load<Level>(path);
  if (!asset) {
    engine::Log::Error("[Level] missing level asset " + path);
    return nullptr;
  }
  if (cycle == 0) return asset;
  auto copy = std::make_shared<Level>(*asset);
  copy->name = asset->name + "_cycle" + std::to_string(cycle);
  // In 64 bits: a cut of 15 s per cycle overflows for the largest indexes.
  const std::int64_t time = std::int64_t(asset->Time) - std::int64_t(TimeCutPerCycle) * cycle;
  copy->Time = static_cast<std::int32_t>(std::max<std::int64_t>(time, MinimumCycleTime));
  return copy;
}

void LevelProgress::Play(std::int32_t index) {
  LevelToLoad::index = index;
  LevelToLoad::level = BuildLevel(index);
  engine::Scenes::LoadAsync(std::string(GameScene));
}

namespace {

void RecordBeaten(SaveData& data, std::int32_t index) {
  data.bestBeatenLevel = std::max(data.bestBeatenLevel, index);
  // Beating a level unlocks the one after it.
  const std::int64_t next = std::int64_t(index) + 2;
  if (data.unlockedLevels < next)
    data.unlockedLevels =
        static_cast<std::int32_t>(std::min<std::int64_t>(next, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

void LevelProgress::MarkBeaten(std::int32_t index) {
  SaveData* data = SaveManager::Data();
  if (data == nullptr) return;
  RecordBeaten(*data, index);
  SaveManager::Save("level_win");
}

void LevelProgress::GrantWin(std::int32_t index) {
  if (Inventory::Grant({{ItemIds::Coin, Economy::LevelWinReward}}, "level_win",
                       [index](SaveData& data) { RecordBeaten(data, index); })) {
    return;
  }
  // Coins at the cap (where Add stops) or a save that failed (Add keeps the change in memory).
  MarkBeaten(index);
  Inventory::Add(ItemIds::Coin, Economy::LevelWinReward, "level_win");
}

bool LevelProgress::TryBuyUnlock(std::int32_t index) {
  // With every index up to the largest one open there is no count left to sell.
  if (!CanBuyUnlock(index) || index == std::numeric_limits<std::int32_t>::max()) return false;
  if (!Inventory::TrySpend(ItemIds::Coin, Economy::LevelUnlockCost, "level_unlock")) return false;
  SaveManager::Data()->unlockedLevels = index + 1;
  SaveManager::Save("level_unlock");
  unlocked.Raise(index);
  return true;
}

engine::EventSink<std::int32_t> LevelProgress::Unlocked() { return unlocked; }

}  // namespace quarvel
