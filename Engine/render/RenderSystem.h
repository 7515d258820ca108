#pragma once
// The renderer as a system of the runtime: one window, one renderer, and a render-stage hook
// that keeps the screen size in step with the window, draws the frame, takes a requested
// screenshot and presents.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "render/Renderer.h"
#include "render/Window.h"

namespace engine {

class Runtime;

struct CaptureResult {
  Texture image;               // the frame, top row first
  std::filesystem::path file;  // empty when only the pixels were asked for
  bool written = false;
  std::string error;  // why the file was not written
};

class RenderSystem {
 public:
  // Opens the window and prepares the renderer. Null with `error` set when either fails.
  static std::unique_ptr<RenderSystem> Create(const WindowSettings& settings, std::string& error);
  ~RenderSystem();
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  // Adds the render-stage hook to the runtime (replacing an earlier install). The runtime must
  // outlive the install, or Uninstall must be called first.
  void Install(Runtime& runtime);
  void Uninstall();

  // Draws and presents without running a frame: a paused application still repaints its window.
  void Redraw();
  // Sets engine::Screen to the drawable size; called every frame and on resize.
  void SyncScreenSize();

  // The next drawn frame is read back before it is presented, and saved as a PNG when a file is
  // given.
  void RequestCapture(std::filesystem::path file = {});
  // The outcome of the last capture, once taken.
  const std::optional<CaptureResult>& LastCapture() const { return lastCapture_; }

  Window& GetWindow() { return *window_; }
  Renderer& GetRenderer() { return *renderer_; }

 private:
  RenderSystem() = default;
  void DrawAndPresent();

  std::unique_ptr<Window> window_;
  std::unique_ptr<Renderer> renderer_;
  Runtime* runtime_ = nullptr;
  int hookId_ = 0;
  std::optional<std::filesystem::path> pendingCapture_;
  std::optional<CaptureResult> lastCapture_;
};

}  // namespace engine
