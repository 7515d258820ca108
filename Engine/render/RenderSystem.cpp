/*
 * Draws and presents frames through one path, DrawAndPresent: size sync, draw, optional readback,
 * swap. RunStage lets it skip an unchanged picture, while Redraw forces a draw. An invalidation or
 * capture request stays pending until a frame is drawn, by either route.
 */
#include "render/RenderSystem.h"

#include "core/Runtime.h"
#include "core/Screen.h"
#include "render/PngWriter.h"

namespace engine {

std::unique_ptr<RenderSystem> RenderSystem::Create(std::unique_ptr<Surface> surface, std::string& error) {
  std::unique_ptr<RenderSystem> system(new RenderSystem());
  system->surface_ = std::move(surface);
  system->renderer_ = Renderer::Create(error);
  // The surface has already moved in, so a failure here destroys it along with the system.
  if (!system->renderer_) return nullptr;
  system->SyncScreenSize();
  return system;
}

RenderSystem::~RenderSystem() {
  // GL objects go before the context that owns them.
  renderer_.reset();
  surface_.reset();
}

RenderSystem& RenderSystem::Install(Runtime& runtime, std::unique_ptr<RenderSystem> system) {
  return runtime.AddSystem(FrameStage::Render, std::move(system));
}

void RenderSystem::RunStage() {
  // A pending capture must force a draw, because a skipped frame returns before the readback.
  const bool onlyIfChanged = skipUnchanged_ && !invalidated_ && !pendingCapture_;
  lastPresented_ = DrawAndPresent(onlyIfChanged);
  if (!lastPresented_) ++skippedFrames_;
}

void RenderSystem::SyncScreenSize() {
  const int w = surface_->DrawableWidth(), h = surface_->DrawableHeight();
  // A 0×0 surface leaves Screen at its last size, say 1280×720.
  if (w > 0 && h > 0 && (w != Screen::Width() || h != Screen::Height())) Screen::SetSize(w, h);
}

// Leaves lastPresented_ and skippedFrames_ as RunStage set them.
void RenderSystem::Redraw() { DrawAndPresent(false); }

// A second request before the next draw replaces the first.
void RenderSystem::RequestCapture(std::filesystem::path file) { pendingCapture_ = std::move(file); }

bool RenderSystem::DrawAndPresent(bool onlyIfChanged) {
  SyncScreenSize();
  const int w = surface_->DrawableWidth(), h = surface_->DrawableHeight();
  if (onlyIfChanged) {
    if (!renderer_->DrawFrameIfChanged(w, h)) return false;
  } else {
    renderer_->DrawFrame(w, h);
  }
  invalidated_ = false;
  if (pendingCapture_) {
    CaptureResult result;
    result.file = *pendingCapture_;
    pendingCapture_.reset();
    // Read before the swap, after which the back buffer's contents are undefined.
    result.image = renderer_->ReadPixels(w, h);
    if (!result.file.empty()) result.written = WritePng(result.file, result.image, result.error);
    lastCapture_ = std::move(result);
  }
  surface_->SwapBuffers();
  renderer_->FramePresented();
  return true;
}

}  // namespace engine
