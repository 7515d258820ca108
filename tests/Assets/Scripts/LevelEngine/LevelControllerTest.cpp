/*
 * Drives the level controller with taps and simulated time, and checks the tray, goals, timer, end
 * screen, coins and toasts that follow. A test sets up a tray size, goals and a time, taps objects
 * by kind, then steps the clock. The decision shows at once in IsGameOver, while the curtain, the
 * end screen and the win reward need further steps. Tap order matters, because filled cells and
 * goal counts carry over from tap to tap. Coins and progress live in the shared save data, so the
 * tests read them there and not from the controller.
 */
#include "LevelEngine/LevelController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../LevelFixture.h"
#include "LevelEngine/LevelProgress.h"

namespace quarvel {
namespace {

constexpr MatchingType APPLE = MatchingType::APPLE;
constexpr MatchingType BIRD = MatchingType::BIRD;
constexpr MatchingType CUP = MatchingType::CUP;
constexpr MatchingType TOMATO = MatchingType::TOMATO;

class LevelControllerTest : public testing::LevelFixture {
 protected:
  // The order counts: the tray and controller come first, then the goals, and the level starts
  // last, so the first tap already finds its goals in place.
  void Start(int cells, LevelGoals::GoalMap goalMap, float time = 120) {
    MakeLevel(cells);
    goals->InitGoals(goalMap);
    controller->OnLevelStart(time);
  }
  int Coins() const { return SaveManager::Data()->coins; }
  void SetCoins(int coins) { SaveManager::Data()->coins = coins; }
  std::vector<ToastRequest> Toasts() const { return Toast::PendingRequests(); }
};

TEST_F(LevelControllerTest, AnAcceptedTapDestroysTheObjectAndCountsItsGoal) {
  Start(7, {{APPLE, 6}});
  MatchingObject& apple = Tap(APPLE);
  // The reference `apple` dangles once the frame ends and the object is freed. This Ref can still
  // be tested then, and turns false.
  const engine::Ref<engine::SceneObject> appleObject(&apple.Owner());
  EXPECT_TRUE(apple.Owner().IsDestroying());
  EXPECT_EQ(goals->Goals().get(APPLE), 5);
  EXPECT_EQ(tray->GetCellCountByType(APPLE), 1);
  EXPECT_FALSE(controller->IsGameOver());
  Step();
  EXPECT_FALSE(appleObject) << "freed at the end of the frame";
}

TEST_F(LevelControllerTest, TheTapThatMeetsTheLastGoalWinsEvenWhenItFillsTheTray) {
  // Three cells and three different kinds: the last tap fills the tray, which alone would be a
  // loss, and also takes the APPLE goal from 1 to 0. The win has to be decided first.
  Start(3, {{APPLE, 1}});
  Tap(BIRD);
  Tap(CUP);
  Tap(APPLE);
  EXPECT_TRUE(controller->IsGameOver());
  EXPECT_FALSE(timer->IsRunning());
  // Nothing was dying: the curtain fades in at once, then the win screen, then the reward.
  StepFor(0.1);
  EXPECT_FALSE(EndScreenShown());
  EXPECT_EQ(Coins(), 0);
  // At 0.2 s in total the screen is up and the 30 coins are there. At 0.1 s neither was, so the
  // reward comes with the screen and not with the decision.
  StepFor(0.1);
  EXPECT_TRUE(EndScreenShown());
  EXPECT_NEAR(curtainImage->GetColor().a, 0.5f, 1e-4f);
  EXPECT_EQ(endScreen->RibbonText->Text(), "Level complete");
  EXPECT_EQ(Coins(), 30);
  EXPECT_TRUE(LevelProgress::IsBeaten(0));
  EXPECT_FALSE(endScreen->KeepPlayingAction());
}

TEST_F(LevelControllerTest, AWinWaitsForTheLastSqueezeAndShowsTheTimeLeft) {
  // One second is played before the deciding taps: 125 - 1 = 124 s, shown as 2:04. The 1.3 s
  // stepped after the decision must not count, because the timer has stopped.
  Start(7, {{APPLE, 3}}, 125);
  StepFor(1.0);
  Tap(APPLE);
  Tap(APPLE);
  Tap(APPLE);
  EXPECT_TRUE(controller->IsGameOver());
  StepFor(0.3);
  EXPECT_FALSE(curtain->Owner().ActiveSelf()) << "the three is still flying or squeezing";
  StepFor(1.0);
  EXPECT_TRUE(EndScreenShown());
  EXPECT_EQ(endScreen->TimeLeft_Text->Text(), "2:04");
  EXPECT_TRUE(tray->GetAllFlyers().empty());
  EXPECT_EQ(Coins(), 30);
}

TEST_F(LevelControllerTest, ATapThatCompletesAThreeIsNeverALoss) {
  // TOMATO is the goal but is never tapped, so no win can hide a loss. The BIRD and three APPLEs
  // fill all four cells; once the three is removed, 4 - 1 = 3 cells are empty.
  Start(4, {{TOMATO, 3}});
  Tap(BIRD);
  Tap(APPLE);
  Tap(APPLE);
  Tap(APPLE);  // fills the last cell, and completes a three
  EXPECT_FALSE(controller->IsGameOver());
  StepFor(1.0);
  EXPECT_EQ(tray->GetCellCountByType(MatchingType::EMPTY), 3);
}

TEST_F(LevelControllerTest, AFullTrayLosesWithoutTheContinue) {
  // Three different kinds in three cells leave no three to complete, so the third tap decides the
  // loss, and the second does not.
  Start(3, {{TOMATO, 3}});
  Tap(BIRD);
  Tap(CUP);
  EXPECT_FALSE(controller->IsGameOver());
  Tap(APPLE);
  EXPECT_TRUE(controller->IsGameOver());
  EXPECT_FALSE(timer->IsRunning());
  StepFor(0.5);
  EXPECT_TRUE(EndScreenShown());
  EXPECT_EQ(endScreen->RibbonText->Text(), "Level failed");
  EXPECT_FALSE(endScreen->KeepPlayingAction()) << "a full tray offers only retry";
}

TEST_F(LevelControllerTest, TapsAfterTheDecisionAreIgnoredAndTheObjectStaysTappable) {
  Start(3, {{TOMATO, 3}});
  Tap(BIRD);
  Tap(CUP);
  Tap(APPLE);
  // This object is of the goal kind. Had the tap been let through, the goal would have dropped
  // from 3 to 2 and isClicked would have stayed set.
  MatchingObject& late = Tap(TOMATO);
  EXPECT_FALSE(late.isClicked);
  EXPECT_FALSE(late.Owner().IsDestroying());
  EXPECT_EQ(goals->Goals().get(TOMATO), 3);
}

TEST_F(LevelControllerTest, ARefusedTapLeavesTheObjectTappableAndCountsNothing) {
  // The APPLE goal is 6, so three apples leave 3 open and the level goes on. The BIRD then finds
  // no cell free, yet this is no loss, since the waiting three will soon make room.
  Start(3, {{APPLE, 6}, {BIRD, 3}});
  Tap(APPLE);
  Tap(APPLE);
  Tap(APPLE);  // the three waits for removal in every cell
  MatchingObject& bird = Tap(BIRD);
  EXPECT_FALSE(controller->IsGameOver());
  EXPECT_FALSE(bird.isClicked);
  EXPECT_FALSE(bird.Owner().IsDestroying());
  EXPECT_EQ(goals->Goals().get(BIRD), 3);
  EXPECT_EQ(pooler->PooledCount(flyerTemplate->InstanceId()), 1u) << "the refused icon went back to the pool";
  StepFor(1.0);
  // The same object is pressed a second time, which works only because the refused tap left
  // isClicked false.
  bird.DeliverPress();
  EXPECT_TRUE(bird.Owner().IsDestroying()) << "room again after the removal";
}

TEST_F(LevelControllerTest, TimeOutWhileAThreeSqueezesOpensTheLoseScreenAfterIt) {
  Start(7, {{APPLE, 6}}, 60);
  // Stops 0.1 s before the end. The three taps are still accepted, and the next 0.2 s carry the
  // clock past 60 s while their icons are on the move. A goal of 6 keeps them from winning.
  StepFor(59.9);
  Tap(APPLE);
  Tap(APPLE);
  Tap(APPLE);
  StepFor(0.2);
  EXPECT_TRUE(controller->IsGameOver());
  EXPECT_FALSE(curtain->Owner().ActiveSelf()) << "waits until the three has disappeared";
  StepFor(1.0);
  EXPECT_TRUE(EndScreenShown());
  EXPECT_TRUE(endScreen->KeepPlayingAction()) << "a loss by time offers the continue";
  EXPECT_TRUE(tray->GetAllFlyers().empty());
}

TEST_F(LevelControllerTest, ContinueCostsSixtyCoinsForSixtySecondsAnyNumberOfTimes) {
  Start(7, {{APPLE, 6}}, 60);
  // Two continues at 60 coins each: 120, then 60, then 0.
  SetCoins(120);
  // Made before the time runs out, so that the same object can be pressed both while the level is
  // decided and after the continue.
  MatchingObject& apple = MakeObject(APPLE);
  StepFor(60.5);
  ASSERT_TRUE(EndScreenShown());
  apple.DeliverPress();
  EXPECT_FALSE(apple.isClicked) << "ignored while decided";

  // The first pair of parentheses fetches the stored action, the second runs it, as pressing the
  // button would.
  endScreen->KeepPlayingAction()();
  EXPECT_EQ(Coins(), 60);
  EXPECT_FALSE(controller->IsGameOver());
  EXPECT_TRUE(timer->IsRunning());
  EXPECT_FLOAT_EQ(timer->RemainingTime(), 60.0f);
  EXPECT_EQ(uiTimer->timer->Text(), "1:00");
  EXPECT_FALSE(EndScreenShown());
  StepFor(0.3);
  EXPECT_FALSE(curtain->Owner().ActiveSelf()) << "the curtain faded out";
  apple.DeliverPress();
  EXPECT_TRUE(apple.Owner().IsDestroying()) << "tappable again after the continue";

  // The continue gave a full 60 s, of which the steps above used 0.3, so another 60.5 s runs it
  // out again.
  StepFor(60.5);
  ASSERT_TRUE(EndScreenShown());
  endScreen->KeepPlayingAction()();
  EXPECT_EQ(Coins(), 0) << "exactly 60 coins is enough";
  EXPECT_FALSE(controller->IsGameOver());
}

TEST_F(LevelControllerTest, ContinueWithoutEnoughCoinsShowsTheToast) {
  Start(7, {{APPLE, 6}}, 60);
  // One coin below the price of 60, the closest case that must still be refused.
  SetCoins(59);
  StepFor(60.5);
  ASSERT_TRUE(EndScreenShown());
  // Clears toasts queued earlier, so the single one counted below comes from this press.
  Toast::Reset();
  endScreen->KeepPlayingAction()();
  EXPECT_EQ(Coins(), 59);
  EXPECT_TRUE(controller->IsGameOver());
  EXPECT_TRUE(EndScreenShown());
  const auto toasts = Toasts();
  ASSERT_EQ(toasts.size(), 1u);
  EXPECT_EQ(toasts[0].text, "Not enough coins");
  EXPECT_EQ(toasts[0].options->mergeKey, "continue");
  // The button stays pressable.
  SetCoins(60);
  endScreen->KeepPlayingAction()();
  EXPECT_FALSE(controller->IsGameOver());
}

TEST_F(LevelControllerTest, AnEmptyGoalMapIsWonByTheFirstAcceptedTap) {
  // A map without entries leaves nothing to collect, so even a CUP, which is no goal here, ends
  // the level. Compare the next test, where the goals object itself is absent.
  Start(7, {});
  Tap(CUP);
  EXPECT_TRUE(controller->IsGameOver());
}

TEST_F(LevelControllerTest, WithoutGoalsNoTapWinsAndTheFaultIsLoggedOnce) {
  // Start is not used here because it would start the level before the pointer could be cleared.
  // Two taps follow so that a message logged per tap would show up as a count of 2.
  MakeLevel(7);
  controller->Goals = nullptr;
  controller->OnLevelStart(120);
  Tap(CUP);
  Tap(APPLE);
  EXPECT_FALSE(controller->IsGameOver());
  StepFor(0.5);
  EXPECT_FALSE(EndScreenShown());
  EXPECT_EQ(Coins(), 0);
  EXPECT_EQ(log().Count(engine::LogLevel::Error, "[Level] The level controller has no goals; the level cannot be won"),
            1);
}

TEST_F(LevelControllerTest, WinRewardMarksTheLevelOfTheHandOver) {
  MakeLevel(3);
  // Index 4 with 5 levels unlocked is the frontier level, so beating it must raise the count to 6.
  LevelToLoad::index = 4;
  SaveManager::Data()->unlockedLevels = 5;
  // The level is marked beaten and its coins added in one save: a kill between two saves would
  // keep the level without its coins.
  struct SaveSeen {
    std::string reason;
    bool beaten;
    int coins;
    bool operator==(const SaveSeen&) const = default;
  };
  std::vector<SaveSeen> saves;
  // Runs while the save is being announced, so it records what was already true at that moment.
  // Adding the coins after the save would show up here as 0 coins.
  auto onSaved = engine::Delegate<void(const std::string&)>::Lambda([&](const std::string& reason) {
    saves.push_back({reason, LevelProgress::IsBeaten(4), Coins()});
  });
  // The delegate is kept in a variable so that the same one can be removed again. It refers to the
  // local `saves`, which must not be reached after the test returns.
  SaveManager::Saved().Add(onSaved);
  controller->GrantWinRewards();
  SaveManager::Saved().Remove(onSaved);
  EXPECT_EQ(saves, (std::vector<SaveSeen>{{"level_win", true, 30}}));
  EXPECT_TRUE(LevelProgress::IsBeaten(4));
  EXPECT_EQ(LevelProgress::UnlockedCount(), 6);
  EXPECT_EQ(Coins(), 30);
}

}  // namespace
}  // namespace quarvel
