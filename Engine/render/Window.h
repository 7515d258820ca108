#pragma once
// The desktop window with its OpenGL 3.3 core context (SDL2).
//
// This is the platform seam of the renderer: the rest of the renderer only needs a current GL
// context, a drawable size and a buffer swap, which an Android surface can provide the same way.
// Without a display, SDL's offscreen video driver (SDL_VIDEODRIVER=offscreen) gives a context from
// Mesa's software rasterizer through EGL, so windows, rendering and screenshots work on machines
// with no GPU and no X server.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "render/Surface.h"
#include "render/WindowPlacement.h"

struct SDL_Window;

namespace engine {

struct WindowSettings {
  std::string title;
  int width = 585;
  int height = 1266;
  bool resizable = true;
  // Wait for the display's refresh on swap where the driver supports it.
  bool vsync = true;
  // Keep the window off screen (tests).
  bool hidden = false;
  // Shrink the size, keeping its proportions, to the largest that fits the display's usable area,
  // and centre it there. The offscreen driver has no display and always gets the size as asked.
  bool fitDisplay = true;
};

class Window final : public Surface {
 public:
  // Opens the window and makes its context current. Null with `error` set when there is no video
  // driver, no window or no OpenGL 3.3 core context.
  static std::unique_ptr<Window> Create(const WindowSettings& settings, std::string& error);
  // For tools and tests that must render anywhere: chooses the offscreen driver when no video
  // driver is asked for and there is no display to open a window on.
  static void PreferOffscreenWithoutDisplay();
  ~Window() override;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  void SwapBuffers() override;
  // Size of the GL drawable in pixels (differs from the window size on high-density displays).
  int DrawableWidth() const override;
  int DrawableHeight() const override;
  // Window coordinates to drawable pixels, for pointer positions.
  float PixelScaleX() const;
  float PixelScaleY() const;
  // Whether swaps wait for the display; false on drivers without it (offscreen).
  bool HasVsync() const { return vsync_; }
  // "x11", "wayland", "offscreen"...
  std::string VideoDriver() const;
  // "llvmpipe (LLVM 15.0.6, 256 bits)" and the like.
  std::string GpuName() const;
  std::uint32_t Id() const;
  SDL_Window* Handle() const { return window_; }

  // A window manager tells the size of its title bar and borders only once the window is on
  // screen, often a few events after it was shown; until then the window was placed as if it had
  // none. Call once per frame: when the frame becomes known the window is placed again so that
  // it fits the display with its frame. True once that is settled (or there is nothing to fit).
  bool FitFrame();

 private:
  Window() = default;
  SDL_Window* window_ = nullptr;
  std::optional<PixelRect> usable_;  // where the window must fit with its frame; none: no fitting
  int wantedWidth_ = 0, wantedHeight_ = 0;
  void* context_ = nullptr;
  bool vsync_ = false;
};

}  // namespace engine
