/*
 * Covers the record of unlocked and beaten levels and the way an index is turned into a playable
 * level. The progress tests write the save data directly, call one operation, then compare the
 * data and the reasons of the saves it caused. The building tests register levels or write an
 * asset file, and check which asset an index leads to and how its name and time change in later
 * rounds. The last test follows a level into LevelToLoad and on to the gameplay scene. Indices
 * count from zero, while names and assets count from one.
 */
#include "LevelEngine/LevelProgress.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "../Meta/PlayerDataFixture.h"
#include "LevelEngine/LevelToLoad.h"
#include "Meta/Inventory.h"
#include "core/Scenes.h"
#include "resources/AssetPaths.h"

namespace quarvel {
namespace {

constexpr std::int32_t kMaxIndex = std::numeric_limits<std::int32_t>::max();

// Objects and boosters are filled in so that comparing a replayed level with its asset would
// notice a list lost in copying.
Level MakeLevel(const std::string& name, std::int32_t time) {
  Level level;
  level.name = name;
  level.Objects = {{MatchingType::APPLE, 9, 6}, {MatchingType::TOMATO, 6, 3}};
  level.Boosters = {{BoosterType::MAGNET, 1}};
  level.Time = time;
  return level;
}

class LevelProgressTest : public testing::EngineFixture {
 protected:
  // The folder is redirected before Load, so a save is looked for in the temporary folder and not
  // in the real one. The listener is added after Load, so `saves` starts out empty.
  LevelProgressTest() {
    engine::PersistentFolder::Override(folder_.Path());
    testing::ResetServices();
    SaveManager::Load();
    SaveManager::Saved().Add(engine::Delegate<void(const std::string&)>::Lambda(
        [this](const std::string& reason) { saves.push_back(reason); }));
  }
  // The services are reset while the folder still points at the test's own. `folder_` is a member,
  // so it is destroyed after this body has run.
  ~LevelProgressTest() override {
    testing::ResetServices();
    engine::PersistentFolder::Reset();
  }
  SaveData& Data() { return *SaveManager::Data(); }
  std::vector<std::string> saves;

 private:
  testing::TempFolder folder_;
};

TEST_F(LevelProgressTest, NewSave) {
  // A new save has one level unlocked, index 0. The one index for sale equals the unlocked count,
  // here 1; lower ones are already open and higher ones are out of turn.
  EXPECT_EQ(LevelProgress::UnlockedCount(), 1);
  EXPECT_EQ(LevelProgress::FrontierIndex(), 0);
  EXPECT_TRUE(LevelProgress::IsUnlocked(0));
  EXPECT_FALSE(LevelProgress::IsUnlocked(1));
  EXPECT_FALSE(LevelProgress::IsUnlocked(-1));
  EXPECT_FALSE(LevelProgress::IsBeaten(0));
  EXPECT_TRUE(LevelProgress::CanBuyUnlock(1));
  EXPECT_FALSE(LevelProgress::CanBuyUnlock(0));
  EXPECT_FALSE(LevelProgress::CanBuyUnlock(2));
  EXPECT_EQ(LevelProgress::DisplayName(0), "Level 1");
  EXPECT_EQ(LevelProgress::DisplayName(149), "Level 150");
}

TEST_F(LevelProgressTest, MarkBeaten) {
  const struct {
    const char* name;
    std::int32_t unlocked, best, index;
    // Beating index i unlocks at least i + 2 levels and makes the best at least i, and neither
    // value ever drops. Index 4 with 5 unlocked gives 6, while index 3 with 10 unlocked would give
    // 5, so 10 stays.
    std::int32_t unlockedAfter, bestAfter;
  } rows[] = {
      {"first win", 1, -1, 0, 2, 0},
      {"an old level changes nothing", 10, 8, 3, 10, 8},
      {"a bought level beaten", 5, 2, 4, 6, 4},
      {"beaten past the frontier", 2, 0, 6, 8, 6},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Data().unlockedLevels = row.unlocked;
    Data().bestBeatenLevel = row.best;
    saves.clear();
    LevelProgress::MarkBeaten(row.index);
    EXPECT_EQ(Data().unlockedLevels, row.unlockedAfter);
    EXPECT_EQ(Data().bestBeatenLevel, row.bestAfter);
    // One save is made in each row, even where an old level is beaten again and no number changes.
    EXPECT_EQ(saves, std::vector<std::string>{"level_win"});
    EXPECT_TRUE(LevelProgress::IsBeaten(row.bestAfter));
    EXPECT_FALSE(LevelProgress::IsBeaten(row.bestAfter + 1));
  }
}

TEST_F(LevelProgressTest, TryBuyUnlock) {
  const struct {
    const char* name;
    std::int32_t coins, unlocked, index;
    bool expected;
    std::int32_t coinsAfter, unlockedAfter;
    std::vector<std::string> saves;
  } rows[] = {
      {"next level with enough coins", 100, 1, 1, true, 0, 2, {"level_unlock", "level_unlock"}},
      {"not the next level", 500, 1, 2, false, 500, 1, {}},
      {"an unlocked level", 500, 1, 0, false, 500, 1, {}},
      {"too few coins", 99, 1, 1, false, 99, 1, {}},
      {"a later level", 250, 7, 7, true, 150, 8, {"level_unlock", "level_unlock"}},
      // A count past the largest index cannot be stored: nothing to sell, no coins taken.
      {"no level after the last index", 500, kMaxIndex, kMaxIndex, false, 500, kMaxIndex, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Data().coins = row.coins;
    Data().unlockedLevels = row.unlocked;
    Data().bestBeatenLevel = -1;
    saves.clear();
    EXPECT_EQ(LevelProgress::TryBuyUnlock(row.index), row.expected);
    EXPECT_EQ(Data().coins, row.coinsAfter);
    EXPECT_EQ(Data().unlockedLevels, row.unlockedAfter);
    EXPECT_EQ(Data().bestBeatenLevel, -1) << "buying does not beat";
    EXPECT_EQ(saves, row.saves);
  }
}

TEST_F(LevelProgressTest, BuildLevelCyclesTheAuthoredAssetsPastTheIntroductionWithLessTime) {
  engine::Resources::Register<Level>("Levels/Level01", MakeLevel("Level01", 120));
  engine::Resources::Register<Level>("Levels/Level06", MakeLevel("Level06", 75));
  engine::Resources::Register<Level>("Levels/Level11", MakeLevel("Level11", 120));
  engine::Resources::Register<Level>("Levels/Level150", MakeLevel("Level150", 60));
  // 150 authored levels; the rounds after them replay levels 11 to 150, 140 a round.
  const struct {
    const char* name;
    std::int32_t index;
    const char* asset;
    std::string levelName;
    std::int32_t time;
  } rows[] = {
      {"first", 0, "Levels/Level01", "Level01", 120},
      {"sixth asset", 5, "Levels/Level06", "Level06", 75},
      {"last authored", 149, "Levels/Level150", "Level150", 60},
      {"after the last comes level 11, not the introduction", 150, "Levels/Level11", "Level11_cycle1", 105},
      {"third time through", 150 + 140, "Levels/Level11", "Level11_cycle2", 90},
      {"fifth cycle floors at 60", 150 + 140 * 4, "Levels/Level11", "Level11_cycle5", 60},
      {"end of the first round", 150 + 139, "Levels/Level150", "Level150_cycle1", 60},
      {"60 stays 60", 150 + 140 + 139, "Levels/Level150", "Level150_cycle2", 60},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(LevelProgress::AssetPath(row.index), row.asset);
    const auto asset = engine::Resources::Load<Level>(row.asset);
    const auto level = LevelProgress::BuildLevel(row.index);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->name, row.levelName);
    EXPECT_EQ(level->Time, row.time);
    EXPECT_EQ(level->Objects, asset->Objects);
    EXPECT_EQ(level->Boosters, asset->Boosters);
    // An authored level is handed out as the shared asset. A replayed one has another name and
    // perhaps another time, so it must be an object of its own, or the change would reach the
    // asset.
    if (row.index < LevelProgress::AuthoredLevelCount) {
      EXPECT_EQ(level, asset) << "the asset itself, not a copy";
    } else {
      EXPECT_NE(level, asset);
      EXPECT_EQ(asset->Time, engine::Resources::Load<Level>(row.asset)->Time) << "the asset is left alone";
    }
  }
  // The last index there is: 2147483647 = 150 + 140 * 15339167 + 117; the time cut must not
  // overflow.
  engine::Resources::Register<Level>("Levels/Level128", MakeLevel("Level128", 300));
  // The remainder 117 gives asset 117 + 11 = 128, and the round is 15339167 + 1. The cut is far
  // larger than the level's 300 s, so the time ends at the floor of 60.
  const auto last = LevelProgress::BuildLevel(2147483647);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->name, "Level128_cycle15339168");
  EXPECT_EQ(last->Time, 60);
}

TEST_F(LevelProgressTest, BuildLevelLoadsAssetFilesNamedAfterTheirPath) {
  testing::TempFolder resources;
  engine::AssetPaths::SetResourcesFolder(resources.Path());
  std::filesystem::create_directories(resources.Path() / "Levels");
  // The file holds no name, so the level must take it from the file name, and the unknown "note"
  // field must not stop the loading.
  testing::WriteText(resources.Path() / "Levels" / "Level12.json",
                     "{\"Objects\":[{\"type\":13,\"count\":12,\"goal\":9}],\"Boosters\":[{\"type\":0,\"count\":2}],"
                     "\"Time\":150,\"note\":\"ignored\"}");
  const auto level = LevelProgress::BuildLevel(11);
  // Index 431 is 281 past the authored levels: 281 / 140 + 1 = 3 rounds, and 281 % 140 + 11 = 12
  // leads back to the same file. Its time is 150 - 3 * 15 = 105.
  const auto cycled = LevelProgress::BuildLevel(11 + 140 * 2 + 140);
  // Asked while the folder is still the test's: the shipped content has a Level13.
  const auto missing = LevelProgress::BuildLevel(12);
  // Put back before the first ASSERT, because a failing one returns from the test at once and
  // would leave the temporary folder set for later tests.
  engine::AssetPaths::Reset();
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->name, "Level12");
  EXPECT_EQ(level->Objects, (std::vector<ObjectCountGoals>{{MatchingType::DONUT, 12, 9}}));
  EXPECT_EQ(level->Boosters, (std::vector<Level::BoosterWithCount>{{BoosterType::MAGNET, 2}}));
  EXPECT_EQ(level->Time, 150);
  ASSERT_NE(cycled, nullptr);
  EXPECT_EQ(cycled->name, "Level12_cycle3");
  EXPECT_EQ(cycled->Time, 105);

  // An absent asset gives a null level and a logged error, so callers of BuildLevel have to check
  // for null.
  EXPECT_EQ(missing, nullptr);
  EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "[Level] missing level asset Levels/Level13"));
}

TEST_F(LevelProgressTest, PlayHandsTheLevelOverAndLoadsTheGameplayScene) {
  engine::Resources::Register<Level>("Levels/Level12", MakeLevel("Level12", 90));
  int built = 0;
  engine::Scenes::Register("TripleMatchLumo", [&] { ++built; });
  // Index 151 is one past the start of the first replay round: Level12, with 90 - 15 = 75 s.
  LevelProgress::Play(151);
  // The hand-over is complete as soon as Play returns, a frame before the scene is built, so the
  // scene can read it while it is set up.
  EXPECT_EQ(LevelToLoad::index, 151);
  ASSERT_NE(LevelToLoad::level, nullptr);
  EXPECT_EQ(LevelToLoad::level->name, "Level12_cycle1");
  EXPECT_EQ(LevelToLoad::level->Time, 75);
  EXPECT_EQ(built, 0) << "loading is asynchronous";
  Step();
  EXPECT_EQ(built, 1);
  EXPECT_EQ(engine::Scenes::Active().name, "TripleMatchLumo");
  // The registered builder refers to the local `built`, so it must not outlive this test.
  engine::Scenes::Unregister("TripleMatchLumo");
}

}  // namespace
}  // namespace quarvel
