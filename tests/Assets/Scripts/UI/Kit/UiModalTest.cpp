/*
 * Follows modal windows from opening to destruction: the frame they build, the fade and scale on
 * opening, and the ways to close them by key, mask, button or code. Open modals sit on a static
 * stack whose top one takes the back key. Close takes a modal off that stack at once, then a fade
 * runs, and only after it are Closed raised and the object destroyed. Tests therefore let time
 * pass with Settle before they count Closed or expect an object to be gone.
 */
#include "UI/Kit/UiModal.h"

#include <gtest/gtest.h>

#include "../UiFixture.h"
#include "core/Screen.h"
#include "core/Time.h"
#include "input/Key.h"
#include "ui/GroupFader.h"

namespace quarvel {
namespace {

class UiModalTest : public testing::UiFixture {
 protected:
  UiModal& Open(const std::string& title, int* closedCount = nullptr) {
    UiModal& modal = UiModal::Open(CanvasRect(), title, {880, 760});
    // The handler keeps the bare pointer, so the counter has to outlive the modal; the tests use a
    // local declared before it.
    if (closedCount) modal.Closed().Add(engine::Delegate<void()>::Lambda([closedCount] { ++*closedCount; }));
    return modal;
  }
  // The open animation and a little more.
  void Settle() { StepFor(0.3); }
};

TEST_F(UiModalTest, BuildsTheFrameAroundAnEmptyContentArea) {
  UiModal& modal = Open("Quit Level?");
  EXPECT_EQ(modal.Owner().Name(), "Modal_Quit Level?");
  engine::SceneObject& panel = At(modal.Owner(), "SafeArea/Panel");
  EXPECT_EQ(engine::RectangleOf(panel)->Size(), engine::Vector2(880, 760));
  EXPECT_EQ(engine::RectangleOf(panel)->AnchoredPosition(), engine::Vector2(0, -40));
  EXPECT_EQ(TextOf(At(panel, "Ribbon/Title")), "Quit Level?");
  EXPECT_EQ(engine::RectangleOf(At(panel, "Ribbon"))->Size(), engine::Vector2(720, 210));
  EXPECT_EQ(engine::RectangleOf(At(panel, "Close"))->Size(), engine::Vector2(110, 114));
  // The content is the panel less 56 on three sides and 150 under the ribbon.
  EXPECT_EQ(modal.Content().Size(), engine::Vector2(880 - 112, 760 - 206));
  EXPECT_TRUE(UiModal::AnyOpen());
}

TEST_F(UiModalTest, OpensOnUnscaledTimeWhileTheGameIsPaused) {
  // At a time scale of 0 scaled time stands still, so an animation driven by it would stay at
  // alpha 0 and scale 0.92.
  engine::Time::SetTimeScale(0);
  UiModal& modal = Open("Shop");
  auto* group = modal.Owner().GetComponent<engine::GroupFader>();
  EXPECT_EQ(group->Alpha(), 0);
  EXPECT_FLOAT_EQ(modal.Panel().LocalScale().x, 0.92f);
  Settle();
  EXPECT_EQ(group->Alpha(), 1);
  EXPECT_FLOAT_EQ(modal.Panel().LocalScale().x, 1.0f);
  // The time scale is static, so it is put back for whatever runs next.
  engine::Time::SetTimeScale(1);
}

TEST_F(UiModalTest, TheBackKeyClosesOnlyTheTopModal) {
  int firstClosed = 0, secondClosed = 0;
  UiModal& first = Open("First", &firstClosed);
  Settle();
  UiModal& second = Open("Second", &secondClosed);
  Settle();
  // A Ref turns false once its object is destroyed, so it can be tested after the close, when the
  // plain reference may no longer be used.
  const engine::Ref<UiModal> firstRef(&first), secondRef(&second);

  driver.PressKey(engine::Key::Escape);
  EXPECT_TRUE(second.IsClosing());
  EXPECT_FALSE(first.IsClosing());
  // The second modal is still fading here but has already left the stack, so another back key
  // would go to the first.
  EXPECT_EQ(UiModal::Stack(), std::vector<UiModal*>{&first});
  Settle();
  EXPECT_EQ(secondClosed, 1);
  EXPECT_FALSE(secondRef);
  EXPECT_EQ(firstClosed, 0);

  driver.PressKey(engine::Key::Escape);
  // Out of the stack at the start of its close animation, not at its end.
  EXPECT_FALSE(UiModal::AnyOpen());
  EXPECT_TRUE(firstRef);
  Settle();
  EXPECT_EQ(firstClosed, 1);
  EXPECT_FALSE(firstRef);
}

TEST_F(UiModalTest, ClosingTwiceRaisesClosedOnce) {
  int closed = 0;
  UiModal& modal = Open("Twice", &closed);
  modal.Close();
  // The modal is still alive during its fade, so this second call reaches a valid object and must
  // not start another close.
  modal.Close();
  Settle();
  EXPECT_EQ(closed, 1);
}

TEST_F(UiModalTest, ATapOnThePanelKeepsItOpenAndATapOnTheMaskClosesIt) {
  int closed = 0;
  UiModal& modal = Open("Taps", &closed);
  Settle();
  // Content and panel lie over the mask, so a tap that passed through either of them would close
  // the modal.
  Tap(modal.Content().Owner());
  Tap(modal.Panel().Owner());
  Settle();
  EXPECT_FALSE(modal.IsClosing());
  // The dimmed area above the panel.
  driver.Tap({engine::Screen::Width() / 2.0f, engine::Screen::Height() * 0.95f});
  EXPECT_TRUE(modal.IsClosing());
  Settle();
  EXPECT_EQ(closed, 1);
}

TEST_F(UiModalTest, TheCloseButtonCloses) {
  int closed = 0;
  UiModal& modal = Open("Button", &closed);
  Settle();
  Tap(At(modal.Panel().Owner(), "Close"));
  Settle();
  EXPECT_EQ(closed, 1);
}

TEST_F(UiModalTest, AModalDestroyedOtherwiseLeavesTheStackWithoutClosed) {
  int closed = 0;
  UiModal& modal = Open("Gone", &closed);
  modal.Close();  // its fade is stopped too: Closed never comes
  engine::SceneObject::Destroy(&canvas->Owner());
  Open("Other");  // on the same canvas, destroyed with it
  // Destruction waits for the end of the frame, which is why the canvas could still take another
  // modal above; this step carries it out.
  Step();
  EXPECT_FALSE(UiModal::AnyOpen());
  Settle();
  EXPECT_EQ(closed, 0);
}

}  // namespace
}  // namespace quarvel
