/*
 * Turns SDL's event queue into engine state: quit requests go to Application, size changes to
 * Screen, and minimise or focus changes set flags, each followed by a new pause decision. Pump and
 * WaitForEvent both feed Handle. Requests to redraw gather in exposed_ until TakeExposed collects
 * them.
 */
#include "app/SdlEvents.h"

#include <SDL2/SDL.h>

#include "core/Application.h"
#include "core/Runtime.h"
#include "core/Screen.h"
#include "render/Window.h"

namespace engine {

SdlEvents::SdlEvents(Runtime& runtime, Window* window, bool scripted)
    : runtime_(runtime), window_(window), scripted_(scripted) {}

void SdlEvents::Pump() {
  if (!window_) return;
  SDL_Event event;
  while (SDL_PollEvent(&event)) Handle(&event);
}

void SdlEvents::WaitForEvent(int milliseconds) {
  // Without a window this returns at once, without waiting out the milliseconds.
  if (!window_) return;
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, milliseconds)) {
    Handle(&event);
    // The wait hands over a single event; draining the rest handles a burst in one call.
    Pump();
  }
}

// Reading clears the flag, so several exposures between two calls give one true.
bool SdlEvents::TakeExposed() {
  const bool was = exposed_;
  exposed_ = false;
  return was;
}

void SdlEvents::UpdatePause() {
  if (scripted_) return;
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
        // A minimised window can come back maximised, so either event ends the minimised state.
        case SDL_WINDOWEVENT_MAXIMIZED:
          minimised_ = false;
          UpdatePause();
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          unfocused_ = true;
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
    default:
      break;
  }
  // UpdatePause returns early in a scripted run, so flags set above have not reached the runtime.
  if (scripted_) {
    // A scripted run is never suspended, whatever the window manager says.
    minimised_ = unfocused_ = false;
  }
}

}  // namespace engine
