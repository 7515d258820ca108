/*
 * Turns scripted gestures into queued Input events, each followed by a runtime frame that handles
 * them before the call returns. Gestures built from several events, such as a tap or drag,
 * therefore span several frames.
 */
#include "input/TestInputDriver.h"

#include <algorithm>
#include <string>

#include "core/Runtime.h"
#include "core/Time.h"
#include "input/Input.h"
#include "ui/RectangleTransform.h"
#include "ui/UiSystem.h"

namespace engine {

// Keeps plain pointers, so the runtime and any clock must outlive the driver.
TestInputDriver::TestInputDriver(Runtime& runtime, ManualClock* clock, double frameSeconds)
    : runtime_(&runtime), clock_(clock), frameSeconds_(frameSeconds) {}

void TestInputDriver::Frame() {
  // Advanced before the frame runs, so that frame already sees the new time.
  if (clock_) clock_->Advance(frameSeconds_);
  runtime_->RunFrame();
}

void TestInputDriver::Frames(int count) {
  for (int i = 0; i < count; ++i) Frame();
}

void TestInputDriver::Tap(Vector2 screenPoint) {
  Press(screenPoint);
  Release(screenPoint);
}

void TestInputDriver::TapCentreOf(const RectangleTransform& rect) { Tap(ScreenCentreOf(rect)); }

void TestInputDriver::Press(Vector2 screenPoint) {
  Input::QueuePointerDown(screenPoint);
  Frame();
}

void TestInputDriver::MoveTo(Vector2 screenPoint) {
  Input::QueuePointerMove(screenPoint);
  Frame();
}

void TestInputDriver::Release(Vector2 screenPoint) {
  Input::QueuePointerUp(screenPoint);
  Frame();
}

void TestInputDriver::Drag(Vector2 from, Vector2 to, int steps) {
  // With zero or fewer steps the pointer would never move before the release.
  steps = std::max(steps, 1);
  Press(from);
  // From x 0 to 80 in 4 steps, the moves land on 20, 40, 60 and 80; with press and release that
  // takes 6 frames.
  for (int i = 1; i <= steps; ++i) MoveTo(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
  Release(to);
}

void TestInputDriver::Wheel(Vector2 at, float notches) {
  Input::QueueWheel(notches, at);
  Frame();
}

void TestInputDriver::PressKey(Key key) {
  Input::QueueKeyDown(key);
  Input::QueueKeyUp(key);
  Frame();
}

void TestInputDriver::Type(std::string_view utf8) {
  Input::QueueText(std::string(utf8));
  Frame();
}

Vector2 TestInputDriver::ScreenCentreOf(const RectangleTransform& rect) {
  // Layout as the next input stage will see it, so a rectangle made this frame is where it will be.
  UpdateUiLayout();
  return rect.WorldCenter();
}

}  // namespace engine
