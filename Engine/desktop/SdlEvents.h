#pragma once
// Desktop window events to the engine: quit, resize, focus and minimise to application pause,
// pointer, wheel, keys and text to the input queue. Pointer positions go in as drawable pixels
// from the bottom-left corner, the screen's own coordinates.
#include <cstdint>

#include "core/Math.h"

namespace engine {

class Runtime;
class Window;

class SdlEvents {
 public:
  // `scripted` runs never pause for focus: nothing may stall a run that must finish.
  SdlEvents(Runtime& runtime, Window* window, bool scripted);

  // Handles every waiting event.
  void Pump();
  // Blocks for at most `milliseconds` until an event arrives, then handles it and the rest.
  void WaitForEvent(int milliseconds);

  // True while the window is minimised or out of focus: the application is paused.
  bool Suspended() const { return minimised_ || unfocused_; }
  // True once after the window asked to be repainted.
  bool TakeExposed();

 private:
  void Handle(const void* event);
  Vector2 ScreenPoint(int windowX, int windowY) const;
  void UpdatePause();

  Runtime& runtime_;
  Window* window_;
  bool scripted_;
  bool minimised_ = false;
  bool unfocused_ = false;
  bool exposed_ = false;
  int pointerButtons_ = 0;  // buttons held, so that a drag has one pointer down and up
};

}  // namespace engine
