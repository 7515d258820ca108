// The main menu scene as the game loads it, used by taps at screen points.
#include "Scenes/MainMenuScene.h"

#include <gtest/gtest.h>

#include <string>

#include "LevelEngine/LevelProgress.h"
#include "LevelEngine/LevelToLoad.h"
#include "Meta/Inventory.h"
#include "Meta/ItemIds.h"
#include "Meta/SaveManager.h"
#include "SceneFixture.h"
#include "UI/Kit/UiKit.h"
#include "UI/Kit/UiModal.h"
#include "UI/Kit/UiSkin.h"
#include "UI/MainMenu.h"
#include "UI/MainMenuHud.h"
#include "UI/MainMenuQuit.h"
#include "UI/Toast/Toast.h"
#include "UI/Toast/ToastHost.h"
#include "core/Application.h"
#include "core/Scenes.h"
#include "tween/Tween.h"
#include "ui/Image.h"
#include "ui/RectangleTransform.h"
#include "ui/ScrollView.h"
#include "ui/UiText.h"

namespace quarvel {
namespace {

using engine::SceneObject;

// Drives the menu scene with simulated taps and key presses and checks the hud against the
// player's progress and coins. Tests that need starting progress or coins set them first, then
// call Open, which loads the scene and stores the hud that the other helpers read. TapLevel brings
// a level's button into view before tapping it, LookOf turns a button's visuals into one named
// state, and the toast helpers read the menu's answers. Indexes count from 0 while the texts count
// from 1, so index 30 is Level 31.
class MainMenuTest : public testing::SceneFixture {
 protected:
  MainMenuTest() { RegisterMainMenu(); }

  void Open() {
    engine::Scenes::LoadAsync(std::string(MainMenuScene));
    // LoadAsync only requests the scene, so frames have to run before the hud can be found.
    Step();
    Step();
    hud = runtime().FindComponent<MainMenuHud>();
    ASSERT_NE(hud, nullptr);
  }
  const MainMenuHud::LevelButton& Button(int index) const {
    return hud->LevelButtons()[static_cast<std::size_t>(index)];
  }
  // Scrolls the grid so that the level's button is in view, then taps it.
  void TapLevel(int index) {
    auto& content = *hud->LevelScroll()->Content();
    auto& viewport = *hud->LevelScroll()->Viewport();
    const auto& button = Button(index).background->Rectangle();
    // Bounds the search to 40 moves of 100 units. When the button still isn't inside the band by
    // then, the loop ends and the tap is sent to wherever the button is.
    for (int guard = 0; guard < 40; ++guard) {
      const float y = button.WorldCenter().y;
      const auto view = viewport.WorldRect();
      // The centre must lie more than 80 units inside both edges: with a view from 0 to 1000, a
      // centre at 50 scrolls on and one at 150 is accepted.
      if (y > view.y + 80 && y < view.y + view.height - 80) break;
      // World y grows upwards, so a button below the band needs the content moved up (+100) and
      // one above it needs it moved down (-100).
      content.SetAnchoredPosition(content.AnchoredPosition() + engine::Vector2(0, y < view.y + 80 ? 100.0f : -100.0f));
      hud->LevelScroll()->Clamp();
      Step();
    }
    Tap(button.Owner());
  }
  static std::string LastToast() {
    const auto& requests = Toast::PendingRequests();
    return requests.empty() ? "<none>" : requests.back().text;
  }
  static std::string CenterToastText() {
    // Looks at toasts on screen that carry the unlock merge key, so other toasts can't be mistaken
    // for the unlock answer. LastToast reads the pending requests instead.
    for (const auto& e : ToastHost::Instance().Visible())
      if (e->options->mergeKey == MainMenu::UnlockKey) return e->text;
    return "<none>";
  }
  bool InLevel(int index) {
    return engine::Scenes::Active().name == LevelProgress::GameScene && LevelToLoad::index == index;
  }

  // Null until Open has run. Button and TapLevel use it without a check.
  MainMenuHud* hud = nullptr;
};

enum class Look { Beaten, Current, Unlocked, Unlockable, Locked };

// The order of the checks decides: the current sprite wins over everything, and a button with a
// visible price badge is Unlockable even if it is also tinted. The beaten mark is consulted only
// once those are ruled out.
Look LookOf(const MainMenuHud::LevelButton& b) {
  const auto skin = UiSkin::Get();
  const bool tinted = b.background->GetColor() == MainMenuHud::LockedTint;
  if (b.background->GetSprite() == skin->levelCurrent) return Look::Current;
  if (b.priceBadge->ActiveSelf()) return Look::Unlockable;
  if (tinted) return Look::Locked;
  return b.beatenMark->Owner().ActiveSelf() ? Look::Beaten : Look::Unlocked;
}

TEST_F(MainMenuTest, AFreshSaveShowsLevelOneCurrentAndLevelTwoForSale) {
  Open();
  EXPECT_EQ(hud->PlayLabel()->Text(), "Play Level 1");
  EXPECT_EQ(hud->CoinText()->Text(), "0");
  EXPECT_EQ(LookOf(Button(0)), Look::Current);
  EXPECT_NEAR(Button(0).background->Rectangle().LocalScale().x, MainMenuHud::CurrentScale, 0.01f);
  ASSERT_TRUE(hud->CurrentPulse() && hud->CurrentPulse()->IsActive());
  EXPECT_EQ(LookOf(Button(1)), Look::Unlockable);
  EXPECT_EQ(Button(1).priceBadge->Find("Amount")->GetComponent<engine::UiText>()->Text(), "100");
  // Starts at index 2, because level 1 is current and level 2 is for sale.
  for (int i = 2; i < LevelProgress::AuthoredLevelCount; ++i) EXPECT_EQ(LookOf(Button(i)), Look::Locked) << i;
  EXPECT_EQ(Button(149).background->Owner().Name(), "Level150");
}

TEST_F(MainMenuTest, ProgressShowsEveryLookAndScrollsToTheFrontierRow) {
  // Beats indexes 0 to 29, which makes index 30 the frontier, puts index 31 up for sale and leaves
  // index 32 locked.
  for (int i = 0; i < 30; ++i) LevelProgress::MarkBeaten(i);
  Inventory::Add(ItemIds::Coin, 1234567, "test");
  Open();
  EXPECT_EQ(hud->CoinText()->Text(), "1,234,567");
  EXPECT_EQ(hud->PlayLabel()->Text(), "Play Level 31");
  EXPECT_EQ(LookOf(Button(29)), Look::Beaten);
  EXPECT_EQ(LookOf(Button(30)), Look::Current);
  EXPECT_EQ(LookOf(Button(31)), Look::Unlockable);
  EXPECT_EQ(LookOf(Button(32)), Look::Locked);
  // The frontier's row sits in the middle of the grid's viewport.
  const auto view = hud->LevelScroll()->Viewport()->WorldRect();
  EXPECT_NEAR(Button(30).background->Rectangle().WorldCenter().y, view.y + view.height / 2, 2.0f);

  // Coins gained fly into the bar, which counts up to the new balance; coins spent show at once.
  Inventory::Add(ItemIds::Coin, 3, "test");
  // The balance is already 1,234,570 here, but the text keeps the old number until the coins have
  // flown in.
  EXPECT_EQ(hud->CoinText()->Text(), "1,234,567");
  StepFor(1.5);
  EXPECT_EQ(hud->CoinText()->Text(), "1,234,570");
  ASSERT_TRUE(Inventory::TrySpend(ItemIds::Coin, 70, "test"));
  EXPECT_EQ(hud->CoinText()->Text(), "1,234,500");
}

TEST_F(MainMenuTest, PastTheLastGridLevelNothingPulsesAndTheScrollClamps) {
  for (int i = 0; i < LevelProgress::AuthoredLevelCount; ++i) LevelProgress::MarkBeaten(i);
  Open();
  EXPECT_EQ(hud->PlayLabel()->Text(), "Play Level 151");
  EXPECT_FALSE(hud->CurrentPulse());
  for (int i = 0; i < LevelProgress::AuthoredLevelCount; ++i) EXPECT_EQ(LookOf(Button(i)), Look::Beaten) << i;
  auto& content = *hud->LevelScroll()->Content();
  // The furthest scroll is the content height less the viewport height: 3000 units of content in a
  // 1000 unit viewport stop at 2000.
  EXPECT_NEAR(content.AnchoredPosition().y, content.Size().y - hud->LevelScroll()->Viewport()->Size().y, 0.5f);
}

TEST_F(MainMenuTest, TwoTapsUnlockTheNextLevelWhenTheCoinsAreThere) {
  Inventory::Add(ItemIds::Coin, 150, "test");
  Open();
  TapLevel(1);
  EXPECT_EQ(CenterToastText(), "Tap again to unlock for 100 coins");
  EXPECT_EQ(LevelProgress::UnlockedCount(), 1);
  // Two seconds leave the first tap's arming in force. The next test waits 3.2 seconds and finds
  // it expired.
  StepFor(2.0);
  TapLevel(1);
  EXPECT_EQ(CenterToastText(), "Level 2 unlocked") << "the answer replaces the arming toast";
  EXPECT_EQ(Inventory::Get(ItemIds::Coin), 50);
  EXPECT_EQ(hud->CoinText()->Text(), "50");
  EXPECT_EQ(LookOf(Button(1)), Look::Current);
  EXPECT_EQ(LookOf(Button(2)), Look::Unlockable);
  // The same button now starts the level instead of arming, because the level is unlocked.
  TapLevel(1);
  StepFor(0.2);
  EXPECT_TRUE(InLevel(1)) << "an unlocked level plays";
}

TEST_F(MainMenuTest, AnUnlockArmingRunsOutAndTooFewCoinsDisarm) {
  Inventory::Add(ItemIds::Coin, 40, "test");
  Open();
  TapLevel(1);
  StepFor(3.2);
  TapLevel(1);
  EXPECT_EQ(CenterToastText(), "Tap again to unlock for 100 coins") << "armed again, nothing bought";
  EXPECT_EQ(LevelProgress::UnlockedCount(), 1);
  // This tap follows at once, so the arming still holds and the purchase is really tried: 40 coins
  // against a price of 100. It fails without touching the balance.
  TapLevel(1);
  EXPECT_EQ(CenterToastText(), "Not enough coins. Get more in the Shop.");
  EXPECT_EQ(Inventory::Get(ItemIds::Coin), 40);
  TapLevel(1);
  EXPECT_EQ(CenterToastText(), "Tap again to unlock for 100 coins") << "the failed try disarmed";
}

TEST_F(MainMenuTest, ALevelFurtherAheadNamesTheLevelToBeat) {
  LevelProgress::MarkBeaten(0);
  Open();
  // Index 4 is level 5, beyond the one for sale, so the toast names the level just before it and
  // nothing is unlocked.
  TapLevel(4);
  EXPECT_EQ(LastToast(), "Beat Level 4 first");
  EXPECT_EQ(LevelProgress::UnlockedCount(), 2);
}

TEST_F(MainMenuTest, ThePlayButtonPlaysTheFrontierAndAReplacedSaveRefreshes) {
  Open();
  // Edits a copy and swaps it in whole while the menu is open, so the hud has to refresh without a
  // reload.
  SaveData replaced = *SaveManager::Data();
  replaced.coins = 777;
  replaced.unlockedLevels = 4;
  replaced.bestBeatenLevel = 2;
  SaveManager::ReplaceAll(replaced, "test");
  EXPECT_EQ(hud->CoinText()->Text(), "777");
  EXPECT_EQ(hud->PlayLabel()->Text(), "Play Level 4");
  SceneObject& play = *hud->Owner().Find("Hud/PlayButton");
  Tap(play);
  StepFor(0.2);
  EXPECT_FALSE(InLevel(3)) << "a tap as the menu appears (meant for the screen before) is ignored";
  // Waits the guard's full length, after which the same tap is accepted.
  StepFor(UiKit::TapGuardSeconds);
  Tap(play);
  StepFor(0.2);
  EXPECT_TRUE(InLevel(3));
}

TEST_F(MainMenuTest, TheBackKeyAsksBeforeQuittingTheGame) {
  Open();
  // Asked afresh at each use, since the answer changes between null and a modal as the question
  // opens and closes.
  const auto question = [&] { return runtime().FindComponent<MainMenuQuit>()->Question(); };
  driver.PressKey(engine::Key::Escape);
  ASSERT_NE(question(), nullptr);
  EXPECT_EQ(question()->Owner().Name(), "Modal_Quit " + engine::Application::ProductName() + "?");
  driver.PressKey(engine::Key::Escape);  // closes the question, nothing else
  StepFor(0.3);
  EXPECT_EQ(question(), nullptr);
  EXPECT_FALSE(engine::Application::IsQuitting());

  // Over the shop, the back key closes the shop only.
  Tap(*hud->Owner().Find("Hud/ShopButton"));
  StepFor(0.3);
  ASSERT_TRUE(UiModal::AnyOpen());
  driver.PressKey(engine::Key::Escape);
  StepFor(0.3);
  EXPECT_FALSE(UiModal::AnyOpen());
  EXPECT_EQ(question(), nullptr);

  driver.PressKey(engine::Key::Escape);
  ASSERT_NE(question(), nullptr);
  Tap(*question()->Content().Owner().Find("KeepPlayingButton"));
  StepFor(0.3);
  EXPECT_EQ(question(), nullptr);
  EXPECT_FALSE(engine::Application::IsQuitting());

  driver.PressKey(engine::Key::Escape);
  StepFor(0.3);
  Tap(*question()->Content().Owner().Find("QuitButton"));
  EXPECT_TRUE(engine::Application::IsQuitting());
  // The quitting flag outlives the scene, so it is cleared before another test in this process can
  // see it.
  engine::Application::Reset();
}

}  // namespace
}  // namespace quarvel
