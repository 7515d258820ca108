// What a player feels of a level, in the gameplay scene played by taps: the coins of a win flying
// into the win screen's counter, and the first level's guide.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "LevelEngine/Level.h"
#include "Logic/MatchingPad.h"
#include "Meta/Inventory.h"
#include "Meta/ItemIds.h"
#include "Meta/SaveManager.h"
#include "SceneFixture.h"
#include "UI/EndLevelScreen.h"
#include "UI/UICoinFlight.h"
#include "UI/UIFirstLevelGuide.h"
#include "core/SceneObject.h"
#include "ui/UiText.h"

namespace quarvel {
namespace {

// Plays a small two-kind level in the gameplay scene and watches two UI components while frames
// are stepped. Load lists cups before apples, hands the level to the fixture under a chosen index
// and looks the guide up again, so it must run before a test touches `guide`. The win test
// collects both kinds and then samples the coin flight frame by frame. The guide tests load index
// 0 twice and index 1 once, with the save's flag deciding whether the guide may appear again.
constexpr MatchingType APPLE = MatchingType::APPLE;
constexpr MatchingType CUP = MatchingType::CUP;

class LevelFeedbackSceneTest : public testing::SceneFixture {
 protected:
  // Cups to collect first, then apples; played as the level of that index.
  void Load(int index) {
    // All three of each kind are needed, so three cup taps and three apple taps win the level.
    // Cups come first in Objects, which makes them the kind the guide is expected to point at.
    auto level = std::make_shared<Level>();
    level->name = "Test";
    level->Objects = {{CUP, 3, 3}, {APPLE, 3, 3}};
    level->Time = 100;
    LoadLevel(level, index);
    // Searched again after each load so that `guide` belongs to the scene just loaded. It must be
    // found even for levels where it never shows.
    guide = runtime().FindComponent<UIFirstLevelGuide>(true);
    ASSERT_NE(guide, nullptr);
  }
  UIFirstLevelGuide* guide = nullptr;
};

TEST_F(LevelFeedbackSceneTest, AWinsCoinsFlyIntoTheWinScreensCounterCountingUp) {
  Inventory::Add(ItemIds::Coin, 100, "test");
  Load(4);
  StepFor(3.0);
  TapKind(CUP, 3);
  TapKind(APPLE, 3);
  auto* screen = runtime().FindComponent<EndLevelScreen>(true);
  auto* flight = screen->Owner().GetComponentInChildren<UICoinFlight>(true);
  ASSERT_NE(flight, nullptr);
  bool sawFlight = false, sawBetween = false;
  // Flying() is also false before the flight begins, so the loop ends on it only after coins were
  // seen in the air. The cap of 400 steps ends the loop if no flight comes, and sawFlight then
  // fails the test.
  for (int i = 0; i < 400 && !(sawFlight && !flight->Flying()); ++i) {
    Step();
    if (flight->CoinsInFlight() > 0) sawFlight = true;
    // Both bounds are strict: 100 is the balance before the win and 130 the one after it, so a
    // counter that jumps straight to the end leaves this false.
    if (flight->Shown() > 100 && flight->Shown() < 130) sawBetween = true;
  }
  EXPECT_TRUE(screen->Coins->ActiveInHierarchy()) << "the win screen shows its coin counter";
  EXPECT_TRUE(sawFlight);
  EXPECT_TRUE(sawBetween) << "it counts up as the coins land";
  EXPECT_EQ(flight->Shown(), 130);
  EXPECT_EQ(flight->counter->Text(), "130");
  EXPECT_EQ(Inventory::Get(ItemIds::Coin), 130) << "the reward itself is the rule's";
}

TEST_F(LevelFeedbackSceneTest, TheFirstLevelPointsAtItsFirstGoalKindUntilTheFirstTapOncePerSave) {
  // A save with the flag already set would keep the guide hidden from the start.
  ASSERT_FALSE(SaveManager::Data()->firstLevelGuideShown);
  Load(0);
  StepFor(1.0);
  EXPECT_FALSE(guide->Showing()) << "the heap lands first";
  StepFor(3.0);
  ASSERT_TRUE(guide->Showing());
  ASSERT_NE(guide->Target(), nullptr);
  EXPECT_EQ(guide->Target()->type, CUP) << "the level's first goal kind";
  const auto* line = guide->Owner().GetComponentInChildren<engine::UiText>();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->Text(), "Tap the cups!");

  // An apple is tapped although the guide points at a cup: the first tap on another kind dismisses
  // it too.
  TapKind(APPLE, 1);
  Step();
  EXPECT_FALSE(guide->Showing()) << "gone after the first tap";
  EXPECT_FALSE(line->Owner().ActiveInHierarchy());
  EXPECT_TRUE(SaveManager::Data()->firstLevelGuideShown);

  // Same level, same index; what differs now is the flag in the save. Four seconds is the time by
  // which the guide was showing in the first round.
  Load(0);
  StepFor(4.0);
  EXPECT_FALSE(guide->Showing()) << "once per save";
}

TEST_F(LevelFeedbackSceneTest, OnlyTheFirstLevelHasTheGuide) {
  Load(1);
  StepFor(4.0);
  EXPECT_FALSE(guide->Showing());
  EXPECT_EQ(UIFirstLevelGuide::LineFor(MatchingType::APPLE), "Tap the apples!");
  EXPECT_EQ(UIFirstLevelGuide::LineFor(MatchingType::STRAWBERRY), "Tap the strawberries!");
}

}  // namespace
}  // namespace quarvel
