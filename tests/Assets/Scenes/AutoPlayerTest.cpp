// The bot: how it weighs taps, and whole levels played by it through the real press path, with
// what it reports for a win and for both kinds of loss.
#include "Scenes/AutoPlayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Json/MiniJson.h"
#include "LevelEngine/Level.h"
#include "LevelEngine/LevelToLoad.h"
#include "SceneFixture.h"
#include "Scenes/MainMenuScene.h"
#include "Sdk/SdkAccount.h"
#include "core/Application.h"
#include "resources/Resources.h"

namespace quarvel {
namespace {

using T = MatchingType;

TEST(AutoPlayerTapScore, PrefersWinsThreesAndGoalsAndKeepsTheTrayOpen) {
  const AutoPlayer::Board roomy{.freeCells = 5,
                                .threeWaiting = false,
                                .inTray = {{T::APPLE, 2}, {T::CUP, 1}},
                                .goals = {{T::APPLE, 4}, {T::CUP, 5}, {T::DONUT, 3}},
                                .inBowl = {{T::APPLE, 4}, {T::CUP, 5}, {T::DONUT, 3}, {T::PIE, 6}}};
  AutoPlayer::Board lastGoal = roomy;
  lastGoal.goals = {{T::DONUT, 1}};
  AutoPlayer::Board cramped = roomy;
  cramped.freeCells = 1;
  AutoPlayer::Board crampedWithAThreeWaiting = cramped;
  crampedWithAThreeWaiting.threeWaiting = true;
  AutoPlayer::Board twoFree = roomy;
  twoFree.freeCells = 2;
  AutoPlayer::Board fewLeft = roomy;
  fewLeft.inBowl[T::DONUT] = 2;

  const struct {
    const char* name;
    const AutoPlayer::Board& board;
    T better;
    T worse;
  } rows[] = {
      {"the last goal object wins even over a three", lastGoal, T::DONUT, T::APPLE},
      {"completing a three beats growing a run", roomy, T::APPLE, T::CUP},
      {"growing a goal run beats starting one", roomy, T::CUP, T::DONUT},
      {"starting a goal kind beats digging", roomy, T::DONUT, T::PIE},
      {"with one free cell only a three is safe", cramped, T::APPLE, T::CUP},
      {"a three waiting for removal frees cells soon", crampedWithAThreeWaiting, T::CUP, T::PIE},
      {"no new run without room for its three", twoFree, T::CUP, T::DONUT},
      {"no new run when the bowl cannot finish it", fewLeft, T::PIE, T::DONUT},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_GT(AutoPlayer::TapScore(row.board, row.better), AutoPlayer::TapScore(row.board, row.worse));
  }
  // Filling the tray without a three is the last resort, but still a tap.
  EXPECT_EQ(AutoPlayer::TapScore(cramped, T::PIE), 1);
}

TEST(AutoPlayerMagnet, PressesTheMagnetOnlyWhenTheTrayIsInDangerAndOneIsThere) {
  const struct {
    int freeCells;
    bool threeWaiting;
    int available;
    bool wanted;
  } rows[] = {{5, false, 1, false}, {3, false, 2, false}, {2, false, 1, true},
              {1, false, 1, true},  {2, true, 1, false},  {1, false, 0, false}};
  for (const auto& row : rows) {
    AutoPlayer::Board board;
    board.freeCells = row.freeCells;
    board.threeWaiting = row.threeWaiting;
    EXPECT_EQ(AutoPlayer::WantsMagnet(board, row.available), row.wanted)
        << row.freeCells << " free, three waiting " << row.threeWaiting << ", " << row.available << " magnets";
  }
}

class AutoPlayerTest : public testing::SceneFixture {
 protected:
  // The bot waits for a signed-in player; these tests have no SDK, so the player is signed in.
  AutoPlayerTest() {
    SdkAccount::SetReady("player", "");
    RegisterMainMenu();
  }
  ~AutoPlayerTest() override {
    SdkAccount::Reset();
    engine::Resources::Unregister<Level>("Levels/Level01");
    engine::Application::Reset();
  }

  // Lets the bot play until it quits the application; its report lines, parsed.
  std::vector<JsonObject> PlayBot(std::vector<int> levels) {
    std::vector<std::string> lines;
    AutoPlayer::Start(std::move(levels), [&](const std::string& line) { lines.push_back(line); });
    for (int frame = 0; frame < 60 * 400 && !engine::Application::IsQuitting(); ++frame) Step();
    EXPECT_TRUE(engine::Application::IsQuitting()) << "the bot quits after its last level";
    std::vector<JsonObject> reports;
    for (const std::string& line : lines) reports.push_back(MiniJson::Parse(line).AsObject());
    return reports;
  }
};

TEST(AutoPlayerUndoAndShuffle, UsesThemOnlyWhenTheyHelp) {
  // Undo: only with the tray in danger, and only for an icon that can never become a three.
  const struct {
    const char* name;
    int freeCells;
    bool threeWaiting;
    int inTray, inBowl;
    int available;
    bool wanted;
  } undos[] = {
      {"a dead icon with two cells left", 2, false, 1, 1, 1, true},
      {"the rest of its three is still in the bowl", 1, false, 1, 2, 1, false},
      {"the tray has room", 3, false, 1, 0, 1, false},
      {"a three about to leave frees cells", 1, true, 1, 0, 1, false},
      {"none available", 1, false, 1, 0, 0, false},
  };
  for (const auto& row : undos) {
    AutoPlayer::Board board;
    board.freeCells = row.freeCells;
    board.threeWaiting = row.threeWaiting;
    board.undoKind = T::PIE;
    board.inTray[T::PIE] = row.inTray;
    board.inBowl[T::PIE] = row.inBowl;
    EXPECT_EQ(AutoPlayer::WantsUndo(board, row.available), row.wanted) << row.name;
  }
  AutoPlayer::Board nothingToUndo;
  nothingToUndo.freeCells = 1;
  EXPECT_FALSE(AutoPlayer::WantsUndo(nothingToUndo, 3));

  // Shuffle: when the best tap in view builds no goal three, or nothing is in view.
  AutoPlayer::Board roomy{.freeCells = 5,
                          .threeWaiting = false,
                          .inTray = {},
                          .goals = {{T::APPLE, 3}},
                          .inBowl = {{T::APPLE, 3}, {T::PIE, 6}}};
  EXPECT_FALSE(AutoPlayer::WantsShuffle(AutoPlayer::TapScore(roomy, T::APPLE), 1)) << "a goal in view";
  EXPECT_TRUE(AutoPlayer::WantsShuffle(AutoPlayer::TapScore(roomy, T::PIE), 1)) << "only digging in view";
  EXPECT_TRUE(AutoPlayer::WantsShuffle(0, 1)) << "nothing in view";
  EXPECT_FALSE(AutoPlayer::WantsShuffle(0, 0));
}

TEST_F(AutoPlayerTest, ReportsHowEachLevelEnded) {
  const struct {
    const char* name;
    std::vector<ObjectCountGoals> objects;
    const char* result;
    int coins;
    double minSeconds, maxSeconds;
  } rows[] = {
      {"goals met", {{T::APPLE, 6, 6}, {T::CUP, 3, 0}}, "win", 30, 1.0, 10.0},
      // Nothing can make a three, so the tray fills once every cell but one is taken and the
      // bot has nothing safe left.
      {"tray full",
       {{T::APPLE, 2, 3},
        {T::CUP, 1, 0},
        {T::DONUT, 1, 0},
        {T::PIE, 1, 0},
        {T::BIRD, 1, 0},
        {T::BOW, 1, 0},
        {T::CAN, 1, 0},
        {T::LEMON, 1, 0}},
       "lose_tray",
       0,
       1.0,
       10.0},
      // A goal kind that never spawns: nothing helps, and the clock runs out.
      {"time out", {{T::APPLE, 0, 3}, {T::CUP, 3, 0}}, "lose_time", 0, 59.9, 60.2},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Level level;
    level.name = "Level01";
    level.Objects = row.objects;
    level.Time = 60;
    engine::Resources::Register<Level>("Levels/Level01", level);
    engine::Application::Reset();
    const auto reports = PlayBot({1});
    ASSERT_EQ(reports.size(), 1u);
    const JsonObject& report = reports[0];
    EXPECT_EQ(report.Find("level")->AsInteger(), 1);
    EXPECT_EQ(report.Find("name")->AsText(), "Level01");
    EXPECT_EQ(report.Find("result")->AsText(), row.result);
    EXPECT_EQ(report.Find("coins")->AsInteger(), row.coins);
    const JsonValue& s = *report.Find("seconds");
    const double seconds = s.GetKind() == JsonValue::Kind::Integer ? static_cast<double>(s.AsInteger()) : s.AsDouble();
    EXPECT_GE(seconds, row.minSeconds);
    EXPECT_LE(seconds, row.maxSeconds);
    EXPECT_GT(report.Find("taps")->AsInteger(), 0);
  }
}

TEST_F(AutoPlayerTest, StartsFromTheMenuAndGoesOnThroughTheEndScreensButtons) {
  const auto reports = PlayBot({1, 2, 2});
  ASSERT_EQ(reports.size(), 3u);
  for (const auto& report : reports) {
    EXPECT_EQ(report.Find("result")->AsText(), "win");
    EXPECT_EQ(report.Find("magnets_used")->AsInteger(), 0);
  }
  EXPECT_TRUE(log().Contains(engine::LogLevel::Info, "[AutoPlay] Level01: pressed in the menu"));
  EXPECT_TRUE(log().Contains(engine::LogLevel::Info, "[AutoPlay] Level02: Next Level"));
  // A level played again after a win is chosen in the menu, which it is open in by now.
  EXPECT_TRUE(log().Contains(engine::LogLevel::Info, "[AutoPlay] Level02: pressed in the menu"));
}

TEST_F(AutoPlayerTest, RetriesALostLevelFromItsLoseScreen) {
  Level level;
  level.name = "Level01";
  level.Objects = {{T::APPLE, 2, 3}, {T::CUP, 1, 0}, {T::DONUT, 1, 0}, {T::PIE, 1, 0},
                   {T::BIRD, 1, 0},  {T::BOW, 1, 0}, {T::CAN, 1, 0},   {T::LEMON, 1, 0}};
  level.Time = 60;
  engine::Resources::Register<Level>("Levels/Level01", level);
  const auto reports = PlayBot({1, 1});
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[1].Find("result")->AsText(), "lose_tray");
  EXPECT_TRUE(log().Contains(engine::LogLevel::Info, "[AutoPlay] Level01: Retry"));
}

TEST_F(AutoPlayerTest, PlaysTheListedLevelsInOrderAndLaterCyclesByTheirOwnName) {
  const auto reports = PlayBot({2, 151});
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].Find("name")->AsText(), "Level02");
  EXPECT_EQ(reports[1].Find("level")->AsInteger(), 151);
  EXPECT_EQ(reports[1].Find("name")->AsText(), "Level11_cycle1");
  EXPECT_EQ(reports[1].Find("result")->AsText(), "win");
  // The level handed over was the one named, not the frontier the scene falls back to.
  EXPECT_EQ(LevelToLoad::index, 150);
}

}  // namespace
}  // namespace quarvel
