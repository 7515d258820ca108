/*
 * Sends toasts through Toast::Show and reads the host's visible and queued entries, and the views
 * behind them, to check how a toast lives and where it stands. A shown toast fades in, holds and
 * fades out as a test steps time, while one that finds the screen full is queued, refused or takes
 * the oldest one's place. The handle from Show leads to the entry, so a merge is seen as two
 * handles with one entry. Host and throttle outlast a single call, so the order of calls and the
 * time stepped between them decide each result.
 */
#include "UI/Toast/Toast.h"

#include <gtest/gtest.h>

#include <optional>

#include <memory>
#include <string>
#include <vector>

#include "../UiFixture.h"
#include "UI/Kit/UiKit.h"
#include "UI/Toast/ToastConfig.h"
#include "UI/Toast/ToastHost.h"
#include "UI/Toast/ToastLane.h"
#include "core/Scenes.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/GroupFader.h"

namespace quarvel {
namespace {

using toast_detail::Phase;

// Makes a new object on each call, so a test can set more fields on the result without changing
// the options of another toast.
std::shared_ptr<ToastOptions> Options(ToastQueuePolicy policy = ToastQueuePolicy::Queue, int priority = 0) {
  auto o = std::make_shared<ToastOptions>();
  o->queuePolicy = policy;
  o->priority = priority;
  return o;
}

class ToastTest : public testing::UiFixture {
 protected:
  ToastTest() { Step(); }
  static ToastHost& Host() { return ToastHost::Instance(); }
  // Keeps the host's own order, oldest toast first, because the tests compare the whole list and
  // not just its contents.
  static std::vector<std::string> VisibleTexts() {
    std::vector<std::string> out;
    for (const auto& e : Host().Visible()) out.push_back(e->text);
    return out;
  }
  static std::vector<std::string> QueuedTexts() {
    std::vector<std::string> out;
    for (const auto& e : Host().Queued()) out.push_back(e->text);
    return out;
  }
  // Follows the entry's view without a check, as Box does, so both are for toasts that are on
  // screen, not for waiting ones.
  static float Alpha(const ToastHandle& h) { return h.Entry()->view->group->Alpha(); }
  static engine::RectangleTransform& Box(const ToastHandle& h) { return *h.Entry()->view->rect; }
  // Past fade-in, hold and fade-out of a default toast.
  void Expire() { StepFor(ToastConfig::FadeInSeconds + ToastConfig::HoldSeconds + ToastConfig::FadeOutSeconds + 0.1); }
};

TEST_F(ToastTest, AMergeAddsUpTheValueAndRestartsTheHold) {
  const auto coins = [](int value) {
    auto o = std::make_shared<ToastOptions>();
    o->mergeKey = "coin_gain";
    o->mergeValue = value;
    // Gets the running total, not the value of the latest call: 5 gives "+5 coins", and a further
    // 7 gives "+12 coins". That is why these toasts are shown with an empty text.
    o->mergeText = [](int v) { return "+" + std::to_string(v) + " coins"; };
    return o;
  };
  const ToastHandle first = Toast::Show("", coins(5));
  EXPECT_EQ(first.Entry()->text, "+5 coins");
  StepFor(1.0);
  const ToastHandle second = Toast::Show("", coins(7));
  EXPECT_EQ(second.Entry(), first.Entry());
  EXPECT_EQ(VisibleTexts(), std::vector<std::string>{"+12 coins"});
  EXPECT_EQ(first.Entry()->view->label->Text(), "+12 coins");
  // A full hold from the second call: still fully shown just before it ends.
  StepFor(ToastConfig::HoldSeconds - 0.1);
  // HoldSeconds + 0.9 s have passed since the first call, but only HoldSeconds - 0.1 s since the
  // merge.
  EXPECT_EQ(first.Entry()->phase, Phase::Hold);
  EXPECT_EQ(Alpha(first), 1);
  // The first 0.1 s uses up the hold, and the other 0.1 s is a margin on top of the fade-out.
  StepFor(0.2 + ToastConfig::FadeOutSeconds);
  EXPECT_FALSE(first.IsActive());
}

TEST_F(ToastTest, AMergeBringsAFadingToastBackToAFullHold) {
  auto o = Options();
  o->mergeKey = "purchase";
  const ToastHandle h = Toast::Show("Buying...", o);
  // Stops 0.1 s into the fade-out, when the toast is already dimmed but its entry can still take a
  // merge.
  StepFor(ToastConfig::FadeInSeconds + ToastConfig::HoldSeconds + 0.1);
  ASSERT_EQ(h.Entry()->phase, Phase::FadeOut);
  ASSERT_LT(Alpha(h), 1);
  Toast::Show("Purchase complete", o);
  EXPECT_EQ(h.Entry()->phase, Phase::Hold);
  EXPECT_EQ(Alpha(h), 1);
  // Without a mergeText the later call's text simply replaces the earlier one.
  EXPECT_EQ(h.Entry()->text, "Purchase complete");
}

TEST_F(ToastTest, AWaitingToastMergesOnlyWithinTheMergeWindow) {
  auto filler = Options();
  filler->holdSeconds = 10;  // the screen stays full while the waiting toast ages
  for (int i = 0; i < 3; ++i) Toast::Show("Filler " + std::to_string(i), filler);
  auto o = Options();
  o->mergeKey = "redeem";
  const ToastHandle waiting = Toast::Show("First", o);
  ASSERT_EQ(QueuedTexts(), std::vector<std::string>{"First"});
  StepFor(1.0);
  // A merge works on a waiting toast too: the entry stays the same and its text becomes "Second",
  // so the queue still holds one toast.
  EXPECT_EQ(Toast::Show("Second", o).Entry(), waiting.Entry());
  // Longer than the window whether it is counted from the first call or from the merge, so "Third"
  // has to become an entry of its own despite the equal key.
  StepFor(ToastConfig::MergeWindowSeconds + 0.5);
  const ToastHandle later = Toast::Show("Third", o);
  EXPECT_NE(later.Entry(), waiting.Entry());
  EXPECT_EQ(QueuedTexts(), (std::vector<std::string>{"Second", "Third"}));
}

TEST_F(ToastTest, TheSameTextWithoutAKeyIsThrottled) {
  EXPECT_TRUE(Toast::Show("Not enough coins").IsActive());
  StepFor(0.2);
  EXPECT_FALSE(Toast::Show("Not enough coins").IsActive());
  // Now 0.35 s after the accepted call but only 0.15 s after the refused one. Since 0.2 s was too
  // soon above, passing here shows that a refused call does not start the throttle again.
  StepFor(0.15);
  EXPECT_TRUE(Toast::Show("Not enough coins").IsActive());
  EXPECT_TRUE(Toast::Show("Another text").IsActive());
}

TEST_F(ToastTest, AFourthToastFollowsItsQueuePolicy) {
  const struct {
    ToastQueuePolicy policy;
    bool accepted;
    std::vector<std::string> visible, queued;
  } cases[] = {
      {ToastQueuePolicy::Queue, true, {"1", "2", "3"}, {"4"}},
      {ToastQueuePolicy::DropIfFull, false, {"1", "2", "3"}, {}},
      {ToastQueuePolicy::ReplaceOldest, true, {"2", "3", "4"}, {}},
  };
  for (const auto& c : cases) {
    // Empties both the screen and the queue, so every policy starts with three free places.
    Toast::HideAll();
    for (const char* t : {"1", "2", "3"}) Toast::Show(t, Options(c.policy));
    const ToastHandle fourth = Toast::Show("4", Options(c.policy));
    EXPECT_EQ(fourth.IsActive(), c.accepted) << static_cast<int>(c.policy);
    EXPECT_EQ(VisibleTexts(), c.visible) << static_cast<int>(c.policy);
    EXPECT_EQ(QueuedTexts(), c.queued) << static_cast<int>(c.policy);
    StepFor(ToastConfig::ThrottleSeconds + 0.05);  // the next round shows the same texts again
  }
  // The waiting one shows once one of the three has faded out.
  Toast::HideAll();
  for (const char* t : {"a", "b", "c", "d"}) Toast::Show(t, Options());
  StepFor(1.0);
  EXPECT_EQ(QueuedTexts(), std::vector<std::string>{"d"});
  StepFor(1.2);
  // The three were shown together and so end together, which leaves "d" alone 2.2 s after the
  // start.
  EXPECT_EQ(VisibleTexts(), std::vector<std::string>{"d"});
  // More than MaxVisible toasts have been shown by now, so the bound holds only if the views of
  // ended toasts are used again.
  EXPECT_LE(Host().ViewsBuilt(), static_cast<std::size_t>(ToastConfig::MaxVisible));
}

TEST_F(ToastTest, TheQueueHoldsEightAndOrdersByPriority) {
  for (const char* t : {"v1", "v2", "v3"}) Toast::Show(t, Options());
  const int priorities[] = {0, 5, 5, 1};
  const char* names[] = {"p0", "p5a", "p5b", "p1"};
  for (int i = 0; i < 4; ++i) Toast::Show(names[i], Options(ToastQueuePolicy::Queue, priorities[i]));
  // Higher priority goes first, and equal priorities keep their order of arrival: p5a was queued
  // before p5b and stays ahead of it.
  EXPECT_EQ(QueuedTexts(), (std::vector<std::string>{"p5a", "p5b", "p1", "p0"}));
  // Four are waiting already, so these four bring the queue to its limit of eight. The three on
  // screen do not count towards it, and the ninth is refused although its policy is Queue.
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(Toast::Show("q" + std::to_string(i), Options()).IsActive());
  EXPECT_FALSE(Toast::Show("ninth", Options()).IsActive());
  EXPECT_EQ(Host().Queued().size(), 8u);
}

TEST_F(ToastTest, ALongTextWrapsAndIsCutAfterItsLastLine) {
  const float area = Host().SafeRoot().Size().x;
  // The widest the text itself may get: the toast's share of the safe area less the padding on
  // both sides.
  const float maxText = area * ToastConfig::MaxWidthRatio - 2 * ToastConfig::Padding.x;
  const ToastHandle shortOne = Toast::Show("Level 2 unlocked");
  EXPECT_LT(Box(shortOne).Size().x, maxText);
  EXPECT_FALSE(shortOne.Entry()->view->label->WordWrapping());

  const ToastHandle twoLines = Toast::Show("Your purchase is being verified with the store, please wait a moment");
  // A wrapped toast takes the full permitted width, while the short one above shrinks to fit its
  // text.
  EXPECT_FLOAT_EQ(Box(twoLines).Size().x, maxText + 2 * ToastConfig::Padding.x);
  const float twoHeight = Box(twoLines).Size().y - 2 * ToastConfig::Padding.y;
  EXPECT_GT(twoHeight, 60 * 1.5f);
  EXPECT_FALSE(twoLines.Entry()->view->label->IsTruncated());

  std::string longText;
  for (int i = 0; i < 40; ++i) longText += "word" + std::to_string(i) + " ";
  const ToastHandle cut = Toast::Show(longText);
  // Three lines of 60 * 1.25 = 75 make 225, plus the padding above and below. Forty words need
  // more than that, so the label has to cut the rest.
  EXPECT_FLOAT_EQ(Box(cut).Size().y, 60 * 1.25f * 3 + 2 * ToastConfig::Padding.y);
  EXPECT_TRUE(cut.Entry()->view->label->IsTruncated());
}

TEST_F(ToastTest, TopToastsStackDownwardsAndOtherAnchorsStackApart) {
  auto top = Options();
  top->anchor = ToastAnchor::Top;
  const ToastHandle older = Toast::Show("Older", top);
  auto bottom = Options();
  bottom->anchor = ToastAnchor::Bottom;
  const ToastHandle below = Toast::Show("Below", bottom);
  const ToastHandle newest = Toast::Show("Newest", top);
  StepFor(1.0);  // the older box has slid to its place
  const auto topEdge = [&](const ToastHandle& h) { return Box(h).AnchoredPosition().y; };
  EXPECT_FLOAT_EQ(topEdge(newest), -180);
  // Positions grow upwards, so the older toast moves down by the newest one's height plus the
  // spacing. The small tolerance allows for the slide that brought it there.
  EXPECT_NEAR(topEdge(older), -180 - Box(newest).Size().y - ToastConfig::Spacing, 0.01f);
  // The bottom toast stands on its own offset, whatever the top stack holds.
  EXPECT_FLOAT_EQ(Box(below).AnchoredPosition().y, 240);
  // With the pivot on the lower edge, 240 is where the box begins, and a taller text grows upwards
  // from it.
  EXPECT_EQ(Box(below).Pivot(), engine::Vector2(0.5f, 0));
}

TEST_F(ToastTest, CentredToastsGoToTheNewestLaneAScreenHolds) {
  const auto centreOf = [&](const ToastHandle& h) { return Box(h).AnchoredPosition(); };
  // Held in an optional so that the test can end this lane halfway through with reset(), as
  // closing the screen would.
  std::optional<ToastLane> screen(std::in_place, engine::Vector2(0, 780));
  auto placed = Options();
  placed->offset = engine::Vector2(10, -20);
  const ToastHandle ownPlace = Toast::Show("Its own place", placed);
  StepFor(1.0);
  EXPECT_EQ(centreOf(ownPlace), engine::Vector2(10, -20)) << "an offset of its own wins";
  const ToastHandle onScreen = Toast::Show("On the screen", Options());
  StepFor(1.0);
  EXPECT_EQ(centreOf(onScreen), engine::Vector2(0, 780));
  {
    // Both lanes are held inside this block and the newer one wins. The closing brace ends the
    // panel's lane.
    const ToastLane panel(engine::Vector2(0, -480));
    const ToastHandle onPanel = Toast::Show("On the panel", Options());
    StepFor(1.0);
    EXPECT_EQ(centreOf(onPanel), engine::Vector2(0, -480)) << "a panel over the screen wins while it is open";
  }
  screen.reset();
  const ToastHandle later = Toast::Show("Later", Options());
  StepFor(1.0);
  EXPECT_EQ(centreOf(later).y, ToastConfig::DefaultOffset(ToastAnchor::Center).y) << "no lane held: the default";
}

TEST_F(ToastTest, ASceneChangeKeepsOnlyPersistingToasts) {
  engine::Scenes::Register("Next", [] {});
  auto persist = Options();
  persist->persistAcrossScenes = true;
  const ToastHandle kept = Toast::Show("+30 coins", persist);
  const ToastHandle dropped = Toast::Show("Tap again to unlock for 100 coins");
  // Five toasts are sent and three fit on screen, so the scene change has more to clear than what
  // is visible.
  for (int i = 0; i < 3; ++i) Toast::Show("Waiting " + std::to_string(i));
  engine::Scenes::LoadAsync("Next");
  // LoadAsync only asks for the scene, and the change happens during the frames stepped here.
  StepFor(0.1);
  EXPECT_TRUE(kept.IsActive());
  EXPECT_FALSE(dropped.IsActive());
  EXPECT_EQ(VisibleTexts(), std::vector<std::string>{"+30 coins"});
  EXPECT_TRUE(Host().Queued().empty());
  engine::Scenes::Unregister("Next");
}

TEST_F(ToastTest, RefusedAndEndedToastsReportInactive) {
  // An empty text with nothing to build one from is refused, and the caller still gets a handle it
  // can ask.
  EXPECT_FALSE(Toast::Show("").IsActive());
  EXPECT_TRUE(Host().Visible().empty());

  auto keyed = Options();
  keyed->mergeKey = "booster_buy";
  const ToastHandle a = Toast::Show("Tap again to buy a Magnet for 50 coins", keyed);
  const ToastHandle b = Toast::Show("Other");
  Toast::ClearByKey("booster_buy");
  EXPECT_FALSE(a.IsActive());
  EXPECT_TRUE(b.IsActive());
  // A copy of the handle will do, since it refers to the same entry. Close starts the fade-out at
  // once, without a frame in between.
  ToastHandle(b).Close();
  EXPECT_EQ(b.Entry()->phase, Phase::FadeOut);
  // Unlike Close, this ends the toast without waiting for the fade, so the handle is inactive
  // straight away.
  Toast::HideAll();
  EXPECT_FALSE(b.IsActive());
  EXPECT_TRUE(Host().Visible().empty());
}

TEST_F(ToastTest, TheOverlayDrawsAboveEverythingAndLetsTapsThrough) {
  int taps = 0;
  auto& button = UiKit::PanelButton(CanvasRect(), "Under", "Under", [&] { ++taps; });
  UiKit::Place(*engine::RectangleOf(button.Owner()), {0.5f, 0.5f}, {0, 320}, {900, 200});
  Toast::Show("Over the button");
  StepFor(0.2);
  // The tap goes through the input system at the button's centre, so a toast that caught taps
  // would leave the count at 0.
  Tap(button.Owner());
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(Host().Owner().GetComponent<engine::Canvas>()->SortingOrder(), 32000);
  EXPECT_TRUE(Host().Owner().IsKeptAcrossScenes());
}

}  // namespace
}  // namespace quarvel
