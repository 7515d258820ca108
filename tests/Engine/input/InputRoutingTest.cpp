/*
 * Taps at screen points and checks who receives the press: the topmost button, a plain image that
 * shields what lies behind it, or the world handler when no UI takes it. The driver feeds the
 * input and runs frames, the buttons count their clicks, and the fixture records world presses, so
 * a tap that leaks through the UI is noticed as well as one that reaches the wrong button.
 * Positions and sizes are in canvas units, while the driver works in screen pixels, two units to a
 * pixel.
 */
#include <gtest/gtest.h>

#include <vector>

#include "InputFixture.h"
#include "core/Runtime.h"
#include "ui/GroupFader.h"
#include "ui/Mask.h"
#include "ui/UiSystem.h"

namespace {
using namespace engine;

// Adds a record of the presses that no UI took, in screen pixels.
class InputRoutingTest : public quarvel::testing::InputFixture {
 protected:
  InputRoutingTest() {
    Input::SetWorldPressHandler([this](Vector2 p) { worldPresses.push_back(p); });
  }
  std::vector<Vector2> worldPresses;
};

TEST_F(InputRoutingTest, APressReachesTheTopmostButtonOnly) {
  auto under = MakeButton("Under", nullptr, {0, 0});
  auto over = MakeButton("Over", nullptr, {100, 0});                          // later sibling: drawn over Under
  // 40 pixels are 80 units, so the tap lands at x = 20. Under spans -150 to 150 and Over spans -50
  // to 250, so both contain it.
  driver.Tap(TestInputDriver::ScreenCentreOf(over.Rect()) - Vector2(40, 0));  // where both overlap
  EXPECT_EQ(*over.clicks, 1);
  EXPECT_EQ(*under.clicks, 0);

  // Moved to the front, Under takes the same point.
  under.button->Owner().SetAsLastSibling();
  driver.Tap(TestInputDriver::ScreenCentreOf(over.Rect()) - Vector2(40, 0));
  EXPECT_EQ(*under.clicks, 1);
  EXPECT_EQ(*over.clicks, 1);
  EXPECT_TRUE(worldPresses.empty());
}

TEST_F(InputRoutingTest, ChildrenAreOverParentsAndHigherCanvasesOverLower) {
  auto parent = MakeButton("Parent", nullptr, {0, 0}, {600, 600});
  auto child = MakeButton("Child", &parent.button->Owner(), {0, 0}, {100, 100});
  driver.TapCentreOf(child.Rect());
  EXPECT_EQ(*child.clicks, 1);
  EXPECT_EQ(*parent.clicks, 0);

  Canvas& overlay = CreateScreenCanvas("Overlay", 10);
  // Centred like Child but on the canvas with sorting order 10, so it covers Child although the
  // two share no parent.
  auto top = MakeButton("Top", &overlay.Owner(), {0, 0}, {100, 100});
  driver.TapCentreOf(child.Rect());
  EXPECT_EQ(*top.clicks, 1);
  EXPECT_EQ(*child.clicks, 1);
  // The lower canvas drawn above by sorting order takes it back.
  overlay.SetSortingOrder(-1);
  // Order -1 puts the overlay below the first canvas, so the same point now belongs to Child
  // again.
  driver.TapCentreOf(child.Rect());
  EXPECT_EQ(*child.clicks, 2);
}

TEST_F(InputRoutingTest, FadersBlockOrLetTapsThrough) {
  struct Case {
    const char* name;
    bool blocks;
    bool coverTapTarget;
    int underClicks;
    int coverClicks;
  } cases[] = {
      {"blocking fader: the cover takes the tap", true, true, 0, 1},
      {"non-blocking fader: the tap reaches the button under it", false, true, 1, 0},
      {"cover image that is no tap target", true, false, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own root, so that everything it builds can be destroyed together.
    SceneObject& root = CreateUiObject(c.name, &canvas.Owner());
    auto under = MakeButton("Under", &root, {0, 0});
    SceneObject& group = CreateUiObject("Group", &root);
    group.AddComponent<GroupFader>().SetBlocksTaps(c.blocks);
    auto cover = MakeButton("Cover", &group, {0, 0});
    cover.image->SetTapTarget(c.coverTapTarget);
    // Both buttons are centred on the same point, so this one tap decides between them.
    driver.TapCentreOf(under.Rect());
    EXPECT_EQ(*under.clicks, c.underClicks);
    EXPECT_EQ(*cover.clicks, c.coverClicks);
    // In each case one of the two buttons takes the tap, so nothing may fall through to the world.
    EXPECT_TRUE(worldPresses.empty());
    SceneObject::Destroy(&root);
    // Runs a frame after Destroy, so that the old buttons are gone before the next case builds its
    // own in the same place.
    driver.Frame();
  }
}

TEST_F(InputRoutingTest, IgnoringParentGroupsTakesTapsAgain) {
  SceneObject& group = CreateUiObject("Toasts", &canvas.Owner());
  group.AddComponent<GroupFader>().SetBlocksTaps(false);
  SceneObject& inner = CreateUiObject("Inner", &group);
  // The outer fader lets taps through for its whole subtree; ignoring parent groups cuts the inner
  // one off from that, so its button can be hit.
  inner.AddComponent<GroupFader>().SetIgnoreParentGroups(true);
  auto button = MakeButton("Button", &inner, {0, 0});
  driver.TapCentreOf(button.Rect());
  EXPECT_EQ(*button.clicks, 1);
}

TEST_F(InputRoutingTest, NonInteractableButtonsRefuseClicksButStillTakeThePress) {
  auto button = MakeButton("Claim", nullptr, {0, 0});
  button.button->SetInteractable(false);
  EXPECT_EQ(button.image->Tint(), button.button->Tints().disabled);  // greyed
  driver.TapCentreOf(button.Rect());
  EXPECT_EQ(*button.clicks, 0);
  // The press was refused as a click but still consumed; otherwise tapping a greyed button would
  // act on the world behind it.
  EXPECT_TRUE(worldPresses.empty());

  button.button->SetInteractable(true);
  EXPECT_EQ(button.image->Tint(), Color::White());
  SceneObject& group = *button.button->Owner().Parent();
  auto& fader = CreateUiObject("Group", &group).AddComponent<GroupFader>();
  button.button->Owner().SetParent(&fader.Owner(), false);
  fader.SetInteractable(false);
  // The button's own flag is still true here: the fader above it alone is enough to grey it and
  // refuse clicks.
  EXPECT_EQ(button.image->Tint(), button.button->Tints().disabled);
  driver.TapCentreOf(button.Rect());
  EXPECT_EQ(*button.clicks, 0);
  fader.SetInteractable(true);
  driver.TapCentreOf(button.Rect());
  EXPECT_EQ(*button.clicks, 1);
}

TEST_F(InputRoutingTest, AClickNeedsTheReleaseOverTheSameButton) {
  auto a = MakeButton("A", nullptr, {-300, 0});
  auto b = MakeButton("B", nullptr, {300, 0});
  driver.Press(TestInputDriver::ScreenCentreOf(a.Rect()));
  EXPECT_TRUE(a.button->IsPressed());
  EXPECT_EQ(a.image->Tint(), a.button->Tints().pressed);
  // Neither button clicks: A did not get the release, and B did not get the press.
  driver.Release(TestInputDriver::ScreenCentreOf(b.Rect()));
  EXPECT_EQ(*a.clicks, 0);
  EXPECT_EQ(*b.clicks, 0);
  EXPECT_FALSE(a.button->IsPressed());
  EXPECT_EQ(a.image->Tint(), Color::White());

  // Sliding off and back on before the release still clicks (no scroll view to drag).
  driver.Press(TestInputDriver::ScreenCentreOf(a.Rect()));
  driver.MoveTo(TestInputDriver::ScreenCentreOf(b.Rect()));
  driver.Release(TestInputDriver::ScreenCentreOf(a.Rect()));
  EXPECT_EQ(*a.clicks, 1);
}

TEST_F(InputRoutingTest, SceneListenersCanBeSwitchedOffOneByOne) {
  auto button = MakeButton("Retry", nullptr, {0, 0});
  std::vector<int> calls;
  // The returned number identifies this listener when it is switched off later.
  const int first = button.button->AddSceneListener(Delegate<void()>::Lambda([&] { calls.push_back(1); }));
  button.button->AddSceneListener(Delegate<void()>::Lambda([&] { calls.push_back(2); }));
  driver.TapCentreOf(button.Rect());
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
  EXPECT_EQ(*button.clicks, 1);  // code listeners run after the scene's

  // Only the first listener goes quiet, so the next tap adds a single 2.
  button.button->SetSceneListenerEnabled(first, false);
  driver.TapCentreOf(button.Rect());
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 2}));
  button.button->SwitchOffSceneListeners();
  // Switching off the scene's listeners leaves those added from code, so the counter is removed
  // separately, using the copy of the delegate kept in TestButton.
  button.button->Clicked().Remove(button.counting);
  driver.TapCentreOf(button.Rect());
  EXPECT_EQ(calls.size(), 3u);
  // Two taps were counted before the removal; the third reaches no listener at all.
  EXPECT_EQ(*button.clicks, 2);
}

TEST_F(InputRoutingTest, NoTransitionLeavesTheTargetAlone) {
  auto button = MakeButton("Mask", nullptr, {0, 0});
  button.button->SetTransition(ButtonTransition::None);
  button.button->SetInteractable(false);
  // With the default transition the target would have taken the disabled tint.
  EXPECT_EQ(button.image->Tint(), Color::White());
}

TEST_F(InputRoutingTest, PressesNoUiTakesGoToTheWorld) {
  auto button = MakeButton("Button", nullptr, {0, 0});
  // Near the bottom left corner, far from the 300 × 200 button at the centre.
  driver.Tap({20, 30});
  ASSERT_EQ(worldPresses.size(), 1u);
  EXPECT_EQ(worldPresses[0], Vector2(20, 30));
  // A plain image takes presses too, so a panel shields what lies behind it.
  button.button->SetEnabled(false);
  driver.TapCentreOf(button.Rect());
  // Still the one press from before: the image took this one even though its button is disabled.
  EXPECT_EQ(worldPresses.size(), 1u);
  EXPECT_EQ(*button.clicks, 0);
}

TEST_F(InputRoutingTest, MasksClipTapsToTheirRectangle) {
  SceneObject& viewport = CreateUiObject("Viewport", &canvas.Owner());
  RectangleOf(viewport)->SetSizeDelta({400, 400});
  viewport.AddComponent<Mask>();
  auto inside = MakeButton("Inside", &viewport, {0, 0}, {100, 100});
  // The mask reaches 200 units from the centre, so a button 600 above it is clipped although that
  // point is still on the screen.
  auto outside = MakeButton("Outside", &viewport, {0, 600}, {100, 100});  // scrolled out of view
  driver.TapCentreOf(outside.Rect());
  EXPECT_EQ(*outside.clicks, 0);
  // The clipped button does not take the press, and neither does anything else, so it goes to the
  // world.
  EXPECT_EQ(worldPresses.size(), 1u);
  driver.TapCentreOf(inside.Rect());
  EXPECT_EQ(*inside.clicks, 1);
}

TEST_F(InputRoutingTest, KeysWentDownOnlyInTheirFrame) {
  // Samples the key from inside a frame, where game code would ask for it.
  struct Probe : Component {
    std::vector<bool> seen;
    void OnFrame() override { seen.push_back(Input::BackKeyDown()); }
  };
  SceneObject& object = SceneObject::Create("Probe");
  Probe& probe = object.AddComponent<Probe>();
  driver.Frame();
  driver.PressKey(Key::Escape);
  driver.Frame();
  // Three frames: one before the key, the one PressKey runs itself, and one after. The key counts
  // as down in the middle one alone.
  EXPECT_EQ(probe.seen, (std::vector<bool>{false, true, false}));
  EXPECT_FALSE(Input::GetKey(Key::Escape));
}

TEST_F(InputRoutingTest, WindowPixelsAreFlippedToScreenPoints) {
  // The screen is 1266 pixels high, so y becomes 1266 - y. Points are flipped exactly, without a
  // half-pixel shift.
  EXPECT_EQ(Input::FromWindowPixel({10, 0}), Vector2(10, 1266));
  EXPECT_EQ(Input::FromWindowPixel({10, 1266}), Vector2(10, 0));
}

}  // namespace
