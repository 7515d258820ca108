#pragma once
// The browser's events to the engine, through emscripten's html5 callbacks:
//   - touch: one finger is the pointer, from its press to its release (or cancel); other fingers
//     meanwhile are ignored. The mouse is the pointer too, for desktop browsers;
//   - keys: Escape and the editing keys, and typed characters for input fields; while a text
//     field is focused a hidden text box has the page's focus, so that a phone opens its
//     on-screen keyboard, whose typing comes in as that box's input;
//   - back: the browser's back gesture or history back (the page keeps one history entry of its
//     own to catch it) is the back key, as Android's back button is;
//   - visibility: a hidden page pauses the application, a shown one resumes it, as focus does on
//     a desktop.
// Pointer positions go in as drawable pixels from the bottom-left corner, the screen's own.
// The scripted finger (Input::ScriptPointerDown) is dispatched to the canvas as touch events, so
// that the bot's taps take the same way in as a player's.
#include "core/Math.h"

namespace engine {

class FrameHost;
class WebCanvas;

class WebEvents {
 public:
  WebEvents(FrameHost& host, WebCanvas& canvas);
  ~WebEvents();
  WebEvents(const WebEvents&) = delete;
  WebEvents& operator=(const WebEvents&) = delete;

  bool Hidden() const { return hidden_; }
  // Opens the on-screen keyboard while a text field has the focus, closes it after; each frame.
  void FollowTextField(bool focused);
  bool KeyboardShown() const { return keyboardShown_; }
  // True once after the page was shown again: the frame clock must not count the hidden time.
  bool TakeResumed();

  // For the callbacks.
  void PointerDown(double cssX, double cssY);
  void PointerMove(double cssX, double cssY);
  void PointerUp(double cssX, double cssY);
  void SetHidden(bool hidden);
  void Back();

  static constexpr int NoFinger = -1;
  int finger = NoFinger;  // the touch identifier that is the pointer
  bool mouseHeld = false;

 private:
  Vector2 ScreenPoint(double cssX, double cssY) const;

  FrameHost& host_;
  WebCanvas& canvas_;
  bool hidden_ = false;
  bool resumed_ = false;
  bool keyboardShown_ = false;
  Vector2 lastPoint_{};
};

}  // namespace engine
