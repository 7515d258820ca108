// Leaving and closing a level from the player's side: the end screens' buttons, the exit button
// with its "Quit Level?" confirmation, and scene changes at any moment of the level's animations.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "LevelEngine/Level.h"
#include "LevelEngine/LevelController.h"
#include "LevelEngine/LevelTimer.h"
#include "LevelEngine/LevelToLoad.h"
#include "Meta/Economy.h"
#include "Meta/Inventory.h"
#include "Meta/ItemIds.h"
#include "SceneFixture.h"
#include "Scenes/MainMenuScene.h"
#include "UI/EndLevelScreen.h"
#include "UI/Kit/UiKit.h"
#include "UI/Kit/UiModal.h"
#include "UI/LevelExitButton.h"
#include "UI/Toast/Toast.h"
#include "UI/UI.h"
#include "core/Scenes.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/UiText.h"

namespace quarvel {
namespace {

using engine::SceneObject;

// Checks how a level is left, by stepping the gameplay scene and tapping its end screen, exit
// button and confirmation dialog. Levels built here go through the fixture's LoadLevel, and the
// outcome is then forced by collecting apples, filling the tray or calling OnLevelFailed directly.
// A departure is recognised by a changed LevelController, by LevelToLoad::index or by the active
// scene's name. End screen buttons ignore taps for UiKit::TapGuardSeconds after they appear, so a
// test has to let that time pass before a tap can count.
std::shared_ptr<Level> MakeLevel(std::vector<ObjectCountGoals> objects, int time = 120) {
  auto level = std::make_shared<Level>();
  level->name = "Test";
  level->Objects = std::move(objects);
  level->Time = time;
  return level;
}

class LevelShellTest : public testing::SceneFixture {
 protected:
  // The quit and scene change tests load the main menu for real, so it has to be registered before
  // they run.
  LevelShellTest() { RegisterMainMenu(); }

  // A level of three apples to collect among cups, started and settled.
  void StartApples(int time = 120) {
    // The second number is how many lie in the heap, the third how many must be collected. Six
    // cups with a goal of 0 are only filler, so three apples win.
    LoadLevel(MakeLevel({{MatchingType::APPLE, 3, 3}, {MatchingType::CUP, 6, 0}}, time));
    StepFor(3.0);
  }
  // Looked up on each call because every load brings a new scene; a reference kept from before a
  // load must not be used after it.
  EndLevelScreen& Screen() { return *runtime().FindComponent<EndLevelScreen>(true); }
  LevelExitButton& Exit() { return *runtime().FindComponent<LevelExitButton>(true); }
  static std::string Label(const SceneObject& button) {
    return button.GetComponentInChildren<engine::UiText>(true)->Text();
  }
  // A null object counts as not shown, so buttons that may be absent can be passed directly.
  static bool Shown(const SceneObject* object) { return object && object->ActiveInHierarchy(); }
  // Needs an open confirmation, since Confirmation() is null when there is none.
  SceneObject& ModalButton(const char* name) {
    SceneObject* found = Exit().Confirmation()->Content().Owner().Find(name);
    EXPECT_NE(found, nullptr) << name;
    return *found;
  }
  bool InMenu() { return engine::Scenes::Active().name == std::string(MainMenuScene); }
};

TEST_F(LevelShellTest, ALossByTheTrayOffersOnlyRetryAndALossByTimeTheContinueToo) {
  // Seven kinds, one of each pressed: the tray fills without a three.
  LoadLevel(MakeLevel({{MatchingType::APPLE, 3, 3},
                       {MatchingType::BIRD, 1, 0},
                       {MatchingType::BOW, 1, 0},
                       {MatchingType::CUP, 1, 0},
                       {MatchingType::CAN, 1, 0},
                       {MatchingType::CANDY, 1, 0},
                       {MatchingType::CARROT, 1, 0}}));
  StepFor(3.0);
  for (MatchingType kind : {MatchingType::APPLE, MatchingType::BIRD, MatchingType::BOW, MatchingType::CUP,
                            MatchingType::CAN, MatchingType::CANDY, MatchingType::CARROT})
    PressKind(kind, 1);
  ASSERT_TRUE(controller->IsGameOver());
  StepFor(1.0);
  EndLevelScreen& screen = Screen();
  ASSERT_TRUE(Shown(&screen.Owner()));
  EXPECT_EQ(screen.RibbonText->Text(), "Level failed");
  EXPECT_TRUE(Shown(screen.retryButton));
  EXPECT_EQ(Label(*screen.retryButton), "Retry");
  EXPECT_FALSE(Shown(screen.keepPlayingButton));
  EXPECT_FALSE(Shown(&screen.ContinueButton->Owner()));
  EXPECT_FALSE(Shown(Exit().Button())) << "the exit button hides once the level is decided";

  // The same screen after a loss by time: the same two buttons, now both shown.
  SceneObject* retry = screen.retryButton;
  // Called directly on the screen that already shows the tray loss, to prove that a second setup
  // reuses its buttons. The empty callback is enough because keep playing is not tapped here.
  screen.InitLoseScreen([] {});
  EXPECT_EQ(screen.retryButton, retry);
  // The `true` counts hidden buttons as well, so a duplicate would be found even if it were
  // inactive.
  EXPECT_EQ(screen.Owner().GetComponentsInChildren<engine::Button>(true).size(), 4u)
      << "close, continue, retry and keep playing: no duplicates";
  ASSERT_TRUE(Shown(screen.keepPlayingButton));
  EXPECT_EQ(Label(*screen.keepPlayingButton), "Keep Playing +60s");
  // This 60 is the price in coins, while the one in the label above is seconds of extra time.
  EXPECT_EQ(screen.keepPlayingButton->Find("Price/Amount")->GetComponent<engine::UiText>()->Text(), "60");
  EXPECT_NE(screen.keepPlayingButton->Find("Price/Coin"), nullptr);

  StepFor(UiKit::TapGuardSeconds);
  Tap(*screen.retryButton);
  StepFor(0.2);
  EXPECT_EQ(LevelToLoad::index, 0);
  // The fixture's `controller` still holds the pointer from before the retry. It is only compared
  // here, not dereferenced.
  EXPECT_NE(runtime().FindComponent<LevelController>(), controller) << "the level was loaded afresh";
}

TEST_F(LevelShellTest, KeepPlayingNeedsSixtyCoins) {
  const struct {
    int coins;
    bool continues;
  } cases[] = {{59, false}, {60, true}};
  for (const auto& c : cases) {
    // Drops toasts left by earlier play, so the last pending request belongs to this case.
    Toast::Reset();
    // Adds the difference, which sets the balance exactly. The refused case spends nothing and
    // leaves 59, so the second round adds 60 - 59 = 1.
    Inventory::Add(ItemIds::Coin, c.coins - Inventory::Get(ItemIds::Coin), "test");
    StartApples();
    controller->OnLevelFailed(true);  // the timer ran out
    StepFor(1.0);
    EndLevelScreen& screen = Screen();
    ASSERT_TRUE(Shown(screen.keepPlayingButton));
    Tap(*screen.keepPlayingButton);
    StepFor(0.5);
    EXPECT_EQ(controller->IsGameOver(), !c.continues) << c.coins;
    EXPECT_EQ(Shown(&screen.Owner()), !c.continues) << c.coins;
    EXPECT_EQ(Inventory::Get(ItemIds::Coin), c.continues ? 0 : c.coins);
    if (c.continues) {
      // The bought 60 seconds have been running for up to the 0.5 s stepped after the tap, so
      // about 59.5 remain; the tolerance of 0.6 covers that.
      EXPECT_NEAR(controller->LevelTimer()->RemainingTime(), 60.0f, 0.6f);
    } else {
      ASSERT_FALSE(Toast::PendingRequests().empty());
      EXPECT_EQ(Toast::PendingRequests().back().text, "Not enough coins");
    }
  }
}

TEST_F(LevelShellTest, TheWinScreensContinueActsOnce) {
  StartApples();
  PressKind(MatchingType::APPLE, 3);
  StepFor(1.5);
  EndLevelScreen& screen = Screen();
  ASSERT_TRUE(Shown(&screen.ContinueButton->Owner()));
  int loads = 0;
  // Subscribed after the level was loaded, so that load is not counted. The subscription is
  // declared after `loads` and therefore ends before the counter its lambda refers to.
  engine::ScopedSubscription<engine::Scene, engine::SceneLoadMode> counting(
      engine::Scenes::SceneLoaded(), engine::Delegate<void(engine::Scene, engine::SceneLoadMode)>::Lambda(
                                         [&](engine::Scene, engine::SceneLoadMode) { ++loads; }));
  Tap(screen.ContinueButton->Owner());
  // No time is stepped between the two taps, so the second comes before the first one's load has
  // been played out. If both acted, the index would move on twice.
  Tap(screen.ContinueButton->Owner());
  StepFor(0.5);
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(LevelToLoad::index, 1);
}

TEST_F(LevelShellTest, AFreshEndScreenTakesNoTapsForAMoment) {
  // A win and a loss by time: every button of the end screen ignores taps at first.
  for (const bool win : {true, false}) {
    SCOPED_TRACE(win ? "win" : "lose");
    // Enough coins for a continue, so that a keep playing tap that got through would really buy
    // one. Without them the refusal would hide a missing guard.
    Inventory::Add(ItemIds::Coin, Economy::ContinueCost, "test");
    StartApples();
    if (win) {
      PressKind(MatchingType::APPLE, 3);
    } else {
      controller->OnLevelFailed(true);
    }
    EndLevelScreen& screen = Screen();
    const auto target = [&] { return win ? &screen.ContinueButton->Owner() : screen.retryButton; };
    // Stops on the first frame that shows the button, because the tap must fall inside the guard
    // time. A fixed wait could overshoot it.
    for (int frame = 0; frame < 300 && !Shown(target()); ++frame) Step();
    ASSERT_TRUE(Shown(target()));
    SceneObject& button = *target();
    const LevelController* before = controller;
    Tap(button);
    if (!win) Tap(*screen.keepPlayingButton);
    StepFor(0.1);
    EXPECT_EQ(runtime().FindComponent<LevelController>(), before) << "the taps went nowhere";
    EXPECT_TRUE(controller->IsGameOver()) << "no continue was bought";
    EXPECT_TRUE(Shown(&screen.Owner()));

    StepFor(UiKit::TapGuardSeconds);
    Tap(button);
    StepFor(0.2);
    EXPECT_EQ(LevelToLoad::index, win ? 1 : 0);
    EXPECT_NE(runtime().FindComponent<LevelController>(), before) << "a level was loaded";
    // The win round leaves the index at 1. It goes back to 0 because the loss round expects a
    // retry to stay on level 0.
    LevelToLoad::index = 0;
  }
}

TEST_F(LevelShellTest, TheBackKeyAsksBeforeLeavingAndPausesTheTimer) {
  StartApples();
  LevelTimer& timer = *controller->LevelTimer();
  ASSERT_TRUE(Shown(Exit().Button()));
  driver.PressKey(engine::Key::Escape);
  ASSERT_NE(Exit().Confirmation(), nullptr);
  EXPECT_EQ(Exit().Confirmation()->Owner().Name(), "Modal_Quit Level?");
  const float before = timer.RemainingTime();
  StepFor(2.0);
  // Exact equality is intended: a paused timer must not lose even a fraction of a frame.
  EXPECT_EQ(timer.RemainingTime(), before) << "paused while asking";

  driver.PressKey(engine::Key::Escape);  // closes the confirmation only
  StepFor(0.3);
  EXPECT_EQ(Exit().Confirmation(), nullptr);
  EXPECT_FALSE(UiModal::AnyOpen());
  StepFor(1.0);
  EXPECT_LT(timer.RemainingTime(), before - 0.5f) << "running again";

  Tap(*Exit().Button());
  StepFor(0.3);
  Tap(ModalButton("KeepPlayingButton"));
  StepFor(0.3);
  EXPECT_EQ(Exit().Confirmation(), nullptr);

  Tap(*Exit().Button());
  StepFor(0.3);
  Tap(ModalButton("QuitButton"));
  // The quit is checked twice: after 0.3 s the level is still the active scene, and after 0.8 s in
  // all the menu is.
  StepFor(0.3);
  EXPECT_FALSE(InMenu()) << "the curtain fades in first";
  StepFor(0.5);
  EXPECT_TRUE(InMenu());
}

TEST_F(LevelShellTest, TheConfirmationStaysAwayWhenTheLevelIsDecidedOrAnotherModalIsOpen) {
  StartApples();
  UiModal& other = UiModal::Open(*engine::RectangleOf(runtime().FindComponent<UI>()->Owner()), "Other", {600, 600});
  StepFor(0.3);
  driver.PressKey(engine::Key::Escape);
  EXPECT_EQ(Exit().Confirmation(), nullptr) << "the back key closed the other modal only";
  EXPECT_TRUE(other.IsClosing());
  // Lets the other modal finish closing, since an open one would keep the confirmation away.
  StepFor(0.3);

  Exit().OpenConfirm();
  ASSERT_NE(Exit().Confirmation(), nullptr);
  controller->OnLevelFailed(true);  // the level is decided behind the dialog
  StepFor(0.5);
  EXPECT_EQ(Exit().Confirmation(), nullptr) << "closed by itself";
  // With the level decided, the back key must not bring the dialog back either.
  driver.PressKey(engine::Key::Escape);
  StepFor(0.3);
  EXPECT_EQ(Exit().Confirmation(), nullptr);
}

TEST_F(LevelShellTest, LeavingAtAnyMomentOfTheLevelsAnimationsIsSafe) {
  // After the third apple: icons fly, the three squeezes, the goal badge turns and shrinks away.
  // A scene change in the middle of each must not touch what it freed (ASan watches).
  for (double wait : {0.0, 0.05, 0.15, 0.3, 0.45, 0.6, 0.8, 1.0, 1.3}) {
    StartApples();
    // Two apples are pressed and given time to land, so the third alone starts the animations and
    // `wait` measures from that press.
    PressKind(MatchingType::APPLE, 2);
    StepFor(0.6);
    PressKind(MatchingType::APPLE, 1);
    StepFor(wait);
    engine::Scenes::LoadAsync(std::string(MainMenuScene));
    // Runs on well past the scene change, so a leftover animation step would get its chance to
    // touch freed objects.
    StepFor(1.5);
    EXPECT_TRUE(InMenu()) << wait;
  }
}

}  // namespace
}  // namespace quarvel
