#include "render/Window.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <fmt/format.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "render/WindowPlacement.h"

namespace engine {

namespace {

// The video subsystem and the GL library stay loaded from the first window to the end of the
// process. Unloading them with every window would make each new window (tests open many) load
// the driver again, and memory a driver frees only at its own unload would show up as leaked.
constexpr const char* NoDisplayError =
    "no display found: set DISPLAY to show the game in a window, or run it with --headless "
    "(SDL_VIDEODRIVER=offscreen renders without a display)";

bool OffscreenAskedFor() {
  const char* wanted = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  return wanted && std::strcmp(wanted, "offscreen") == 0;
}

// SDL's video subsystem is the process's: started once, by the first window, and kept.
bool StartVideo(std::string& error) {
  static bool started = false;
  if (started) return true;
  // Without a display to look for, SDL's search ends on its offscreen driver; asking it would
  // only add a complaint about the session's runtime folder.
  if (!SDL_GetHint(SDL_HINT_VIDEODRIVER) && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    error = NoDisplayError;
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = fmt::format("no video driver ({}); without a display set SDL_VIDEODRIVER=offscreen or use --headless",
                        SDL_GetError());
    return false;
  }
  // SDL falls back on its offscreen driver when it finds no display, and the game would then run
  // where no one can see it; that driver is for those who ask for it (tests, screenshots).
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && std::strcmp(driver, "offscreen") == 0 && !OffscreenAskedFor()) {
    error = NoDisplayError;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return false;
  }
  if (SDL_GL_LoadLibrary(nullptr) != 0) {
    error = fmt::format("no OpenGL library: {}", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return false;
  }
  started = true;
  return true;
}

// The usable area of the primary display, where there is a display to fit.
std::optional<PixelRect> UsableArea() {
  const char* driver = SDL_GetCurrentVideoDriver();
  SDL_Rect area;
  if (!driver || std::strcmp(driver, "offscreen") == 0 || SDL_GetDisplayUsableBounds(0, &area) != 0)
    return std::nullopt;
  return PixelRect{area.x, area.y, area.w, area.h};
}

}  // namespace

void Window::PreferOffscreenWithoutDisplay() {
  if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
}

std::unique_ptr<Window> Window::Create(const WindowSettings& settings, std::string& error) {
  if (!StartVideo(error)) return nullptr;
  std::unique_ptr<Window> window(new Window());
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The renderer draws into framebuffers of its own and only copies the frame here.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  std::uint32_t flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
  flags |= settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  const std::optional<PixelRect> usable = settings.fitDisplay ? UsableArea() : std::nullopt;
  PixelRect place{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width, settings.height};
  if (usable) place = PlaceWindow(settings.width, settings.height, *usable);
  window->window_ = SDL_CreateWindow(settings.title.c_str(), place.x, place.y, place.width, place.height, flags);
  if (!window->window_) {
    error = fmt::format("cannot open a window: {}", SDL_GetError());
    return nullptr;
  }
  window->usable_ = usable;
  window->wantedWidth_ = settings.width;
  window->wantedHeight_ = settings.height;
  window->FitFrame();
  window->context_ = SDL_GL_CreateContext(window->window_);
  if (!window->context_) {
    error = fmt::format("no OpenGL 3.3 core context: {}", SDL_GetError());
    return nullptr;
  }
  if (epoxy_gl_version() < 33) {
    error =
        fmt::format("OpenGL 3.3 is needed, the driver gives {}.{}", epoxy_gl_version() / 10, epoxy_gl_version() % 10);
    return nullptr;
  }
  window->vsync_ = settings.vsync && SDL_GL_SetSwapInterval(1) == 0;
  if (!window->vsync_) SDL_GL_SetSwapInterval(0);
  return window;
}

Window::~Window() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
}

bool Window::FitFrame() {
  if (!usable_) return true;
  // The title bar and borders must fit on screen too.
  WindowFrame frame;
  if (SDL_GetWindowBordersSize(window_, &frame.top, &frame.left, &frame.bottom, &frame.right) != 0 ||
      !(frame.top || frame.left || frame.bottom || frame.right))
    return false;
  const PixelRect place = PlaceWindow(wantedWidth_, wantedHeight_, *usable_, frame);
  SDL_SetWindowSize(window_, place.width, place.height);
  SDL_SetWindowPosition(window_, place.x, place.y);
  usable_.reset();
  return true;
}

void Window::SwapBuffers() { SDL_GL_SwapWindow(window_); }

int Window::DrawableWidth() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return w;
}

int Window::DrawableHeight() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return h;
}

float Window::PixelScaleX() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return w > 0 ? static_cast<float>(DrawableWidth()) / static_cast<float>(w) : 1.0f;
}

float Window::PixelScaleY() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return h > 0 ? static_cast<float>(DrawableHeight()) / static_cast<float>(h) : 1.0f;
}

std::string Window::VideoDriver() const {
  const char* name = SDL_GetCurrentVideoDriver();
  return name ? name : "";
}

std::string Window::GpuName() const {
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return name ? name : "";
}

std::uint32_t Window::Id() const { return SDL_GetWindowID(window_); }

}  // namespace engine
