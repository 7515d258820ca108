#pragma once
// Plays the player's fingers and keyboard for tests and bots: events go into the same queue as
// the platform's, at screen points, and frames are stepped through the runtime, so a test presses
// a button by where it is on screen and gets exactly what a player would.
#include <string_view>

#include "core/Math.h"
#include "input/Key.h"

namespace engine {

class ManualClock;
class RectangleTransform;
class Runtime;

class TestInputDriver {
 public:
  // With a manual clock each frame advances it by frameSeconds first.
  TestInputDriver(Runtime& runtime, ManualClock* clock, double frameSeconds = 1.0 / 60.0);

  void Frame();
  void Frames(int count);

  // Down in one frame, up in the next.
  void Tap(Vector2 screenPoint);
  void TapCentreOf(const RectangleTransform& rect);
  void Press(Vector2 screenPoint);
  void MoveTo(Vector2 screenPoint);
  void Release(Vector2 screenPoint);
  // Down at from, `steps` moves (one per frame) along the line to `to`, then up at `to`.
  void Drag(Vector2 from, Vector2 to, int steps = 8);
  void Wheel(Vector2 at, float notches);
  // Down and up in one frame.
  void PressKey(Key key);
  void Type(std::string_view utf8);

  // The rectangle's centre in screen pixels, as laid out now.
  static Vector2 ScreenCentreOf(const RectangleTransform& rect);

 private:
  Runtime* runtime_;
  ManualClock* clock_;
  double frameSeconds_;
};

}  // namespace engine
