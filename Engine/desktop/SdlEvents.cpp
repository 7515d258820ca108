/*
 * Translates SDL's window, pointer, wheel, key and text events into engine calls for quitting,
 * screen size, pause and input. Pump and WaitForEvent hand events to Handle one at a time; input
 * is only queued there and takes effect when the engine next processes its queue. Minimising and
 * losing focus are two separate flags that together decide the pause, and a repaint request stays
 * set until TakeExposed collects it.
 */
#include "desktop/SdlEvents.h"

#include <SDL2/SDL.h>

#include "core/Application.h"
#include "core/Runtime.h"
#include "core/Screen.h"
#include "input/Input.h"
#include "render/Window.h"

namespace engine {
namespace {

// Keys without an engine value give Unknown, which Handle drops; letters and digits therefore
// arrive only as text input.
Key ToKey(SDL_Keycode code) {
  switch (code) {
    case SDLK_ESCAPE:
      return Key::Escape;
    // Android's back button arrives as this key through SDL.
    case SDLK_AC_BACK:
      return Key::Escape;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_DELETE:
      return Key::Delete;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Enter;
    case SDLK_TAB:
      return Key::Tab;
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    case SDLK_HOME:
      return Key::Home;
    case SDLK_END:
      return Key::End;
    default:
      return Key::Unknown;
  }
}

}  // namespace

SdlEvents::SdlEvents(Runtime& runtime, Window* window, bool scripted)
    : runtime_(runtime), window_(window), scripted_(scripted) {}

void SdlEvents::Pump() {
  if (!window_) return;
  SDL_Event event;
  while (SDL_PollEvent(&event)) Handle(&event);
}

void SdlEvents::WaitForEvent(int milliseconds) {
  if (!window_) return;
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, milliseconds)) {
    // The wait has already taken this event off SDL's queue, so Pump alone would miss it. After a
    // timeout there is nothing to handle.
    Handle(&event);
    Pump();
  }
}

bool SdlEvents::TakeExposed() {
  // Reading clears the flag, so several exposures between two calls lead to one repaint.
  const bool was = exposed_;
  exposed_ = false;
  return was;
}

Vector2 SdlEvents::ScreenPoint(int windowX, int windowY) const {
  // Window coordinates are in window points; the screen is in drawable pixels.
  const float sx = window_ ? window_->PixelScaleX() : 1.0f, sy = window_ ? window_->PixelScaleY() : 1.0f;
  // The half moves the point to the centre of its window pixel before scaling: at scale 2, window
  // x 10 becomes 21, the middle of drawable pixels 20 and 21.
  return Input::FromWindowPixel({(static_cast<float>(windowX) + 0.5f) * sx, (static_cast<float>(windowY) + 0.5f) * sy});
}

void SdlEvents::UpdatePause() {
  if (scripted_) return;
  // Passes the combined state, so a window that regains focus while still minimised stays paused.
  runtime_.SetPaused(Suspended());
}

void SdlEvents::Handle(const void* raw) {
  const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
  switch (e.type) {
    case SDL_QUIT:
      Application::Quit();
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          // Asks the window for its drawable size because the event carries window points, which
          // differ from pixels on high-density displays.
          Screen::SetSize(window_->DrawableWidth(), window_->DrawableHeight());
          exposed_ = true;
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          exposed_ = true;
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
          minimised_ = true;
          UpdatePause();
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          minimised_ = false;
          UpdatePause();
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          unfocused_ = true;
          // A release outside the window never arrives; end the press where it was.
          if (pointerButtons_ > 0) {
            // With the count at zero, a release that still arrives later is ignored instead of
            // ending the press twice.
            pointerButtons_ = 0;
            Input::QueuePointerUp(Input::PointerPosition());
          }
          UpdatePause();
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          unfocused_ = false;
          UpdatePause();
          break;
        case SDL_WINDOWEVENT_CLOSE:
          Application::Quit();
          break;
        default:
          break;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      // The left button is the finger; a second button held meanwhile changes nothing.
      if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
        // Only the step from 0 to 1 queues a press. If a second down raises the count to 2, two
        // ups are needed before the release is queued.
        if (pointerButtons_++ == 0) Input::QueuePointerDown(ScreenPoint(e.button.x, e.button.y));
      }
      break;
    case SDL_MOUSEBUTTONUP:
      // Mouse events that SDL makes up from touches are skipped, as for the press. The count test
      // drops an up whose press has already ended and keeps the count from going negative.
      if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID && pointerButtons_ > 0) {
        if (--pointerButtons_ == 0) Input::QueuePointerUp(ScreenPoint(e.button.x, e.button.y));
      }
      break;
    case SDL_MOUSEMOTION:
      // Hovering is not forwarded, so without a press the input system's pointer position stays
      // where it was.
      if (pointerButtons_ > 0 && e.motion.which != SDL_TOUCH_MOUSEID)
        Input::QueuePointerMove(ScreenPoint(e.motion.x, e.motion.y));
      break;
    case SDL_MOUSEWHEEL: {
      float notches = e.wheel.preciseY;
      // SDL negates the values of a flipped (natural scrolling) wheel; negating again gives one
      // sign convention for both settings.
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      if (notches != 0) Input::QueueWheel(notches, ScreenPoint(e.wheel.mouseX, e.wheel.mouseY));
      break;
    }
    case SDL_KEYDOWN:
      if (!e.key.repeat) {
        if (const Key key = ToKey(e.key.keysym.sym); key != Key::Unknown) Input::QueueKeyDown(key);
      } else if (e.key.keysym.sym == SDLK_BACKSPACE || e.key.keysym.sym == SDLK_DELETE) {
        // Held erase keys repeat, as in any text field; other keys report one press.
        Input::QueueKeyDown(ToKey(e.key.keysym.sym));
      }
      break;
    case SDL_KEYUP:
      if (const Key key = ToKey(e.key.keysym.sym); key != Key::Unknown) Input::QueueKeyUp(key);
      break;
    case SDL_TEXTINPUT:
      Input::QueueText(e.text.text);
      break;
    default:
      break;
  }
  if (scripted_) {
    // A scripted run is never suspended, whatever the window manager says.
    minimised_ = unfocused_ = false;
  }
}

}  // namespace engine
