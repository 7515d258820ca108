#pragma once
// The renderer as a system of the runtime: one surface (the desktop window, or a browser canvas),
// one renderer, and a render stage that keeps the screen size in step with the surface, draws the
// frame, takes a requested screenshot and presents.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/Runtime.h"
#include "render/Renderer.h"
#include "render/Surface.h"
#include "render/Window.h"

namespace engine {

struct CaptureResult {
  Texture image;               // the frame, top row first
  std::filesystem::path file;  // empty when only the pixels were asked for
  bool written = false;
  std::string error;  // why the file was not written
};

class RenderSystem final : public RuntimeSystem {
 public:
  // Opens the desktop window and prepares the renderer. Null with `error` set when either fails.
  static std::unique_ptr<RenderSystem> Create(const WindowSettings& settings, std::string& error);
  // Prepares the renderer on a surface whose context is current. Null with `error` set on failure.
  static std::unique_ptr<RenderSystem> Create(std::unique_ptr<Surface> surface, std::string& error);
  ~RenderSystem() override;
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  // Hands the system to the runtime, which runs it in its render stage and destroys it (window
  // and all) with itself.
  static RenderSystem& Install(Runtime& runtime, std::unique_ptr<RenderSystem> system);

  // Draws and presents without running a frame: a paused application still repaints its window.
  void Redraw();
  // With skipping on, a frame that would draw exactly what is on screen already is neither drawn
  // nor presented (a screenshot is always drawn). For loops that follow the wall clock, which
  // then pace themselves; scripted runs and tests draw every frame.
  void SetSkipUnchangedFrames(bool skip) { skipUnchanged_ = skip; }
  // Whether the last frame was presented, and how many were skipped so far.
  bool LastFramePresented() const { return lastPresented_; }
  long SkippedFrames() const { return skippedFrames_; }
  // The next frame is drawn even if nothing changed: what was presented is lost (the window was
  // uncovered).
  void Invalidate() { invalidated_ = true; }
  // Sets engine::Screen to the drawable size; called every frame and on resize.
  void SyncScreenSize();

  // The next drawn frame is read back before it is presented, and saved as a PNG when a file is
  // given.
  void RequestCapture(std::filesystem::path file = {});
  // The outcome of the last capture, once taken.
  const std::optional<CaptureResult>& LastCapture() const { return lastCapture_; }

  // The desktop window; only for a system made from window settings.
  Window& GetWindow();
  Surface& GetSurface() { return *surface_; }
  Renderer& GetRenderer() { return *renderer_; }

 private:
  RenderSystem() = default;
  void RunStage() override;
  // Draws (unless `onlyIfChanged` and nothing changed) and presents what it drew; true if it did.
  bool DrawAndPresent(bool onlyIfChanged);

  std::unique_ptr<Surface> surface_;
  Window* window_ = nullptr;  // surface_ when it is the desktop window
  std::unique_ptr<Renderer> renderer_;
  std::optional<std::filesystem::path> pendingCapture_;
  bool skipUnchanged_ = false, invalidated_ = false, lastPresented_ = false;
  long skippedFrames_ = 0;
  std::optional<CaptureResult> lastCapture_;
};

}  // namespace engine
