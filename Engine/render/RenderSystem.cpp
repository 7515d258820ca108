/*
 * Ties a window and a renderer to the runtime's render stage. Each pass matches the screen size to
 * the window, draws, serves a pending capture and then swaps buffers. A capture request waits in
 * an optional until the next draw, which moves the outcome to the last result.
 */
#include "render/RenderSystem.h"

#include "core/Runtime.h"
#include "core/Screen.h"
#include "render/PngWriter.h"

namespace engine {

std::unique_ptr<RenderSystem> RenderSystem::Create(const WindowSettings& settings, std::string& error) {
  std::unique_ptr<RenderSystem> system(new RenderSystem());
  system->window_ = Window::Create(settings, error);
  if (!system->window_) return nullptr;
  // The window comes first because the renderer compiles its shaders on the window's GL context.
  system->renderer_ = Renderer::Create(error);
  if (!system->renderer_) return nullptr;
  system->SyncScreenSize();
  return system;
}

RenderSystem::~RenderSystem() {
  Uninstall();
  // GL objects go before the context that owns them.
  renderer_.reset();
  window_.reset();
}

void RenderSystem::Install(Runtime& runtime) {
  Uninstall();
  runtime_ = &runtime;
  hookId_ = runtime.AddStageHook(FrameStage::Render, [this] { DrawAndPresent(); });
}

void RenderSystem::Uninstall() {
  if (runtime_ && hookId_) runtime_->RemoveStageHook(hookId_);
  runtime_ = nullptr;
  hookId_ = 0;
}

void RenderSystem::SyncScreenSize() {
  const int w = window_->DrawableWidth(), h = window_->DrawableHeight();
  // A window without a drawable area leaves Screen at its last usable size.
  if (w > 0 && h > 0 && (w != Screen::Width() || h != Screen::Height())) Screen::SetSize(w, h);
}

void RenderSystem::Redraw() { DrawAndPresent(); }

// An empty path still fills the optional, which asks for pixels without a file. A second request
// before the next draw replaces the first.
void RenderSystem::RequestCapture(std::filesystem::path file) { pendingCapture_ = std::move(file); }

void RenderSystem::DrawAndPresent() {
  SyncScreenSize();
  const int w = window_->DrawableWidth(), h = window_->DrawableHeight();
  renderer_->DrawFrame(w, h);
  if (pendingCapture_) {
    CaptureResult result;
    // Copied before the reset below, which destroys the stored path.
    result.file = *pendingCapture_;
    pendingCapture_.reset();
    result.image = renderer_->ReadPixels(w, h);
    if (!result.file.empty()) result.written = WritePng(result.file, result.image, result.error);
    lastCapture_ = std::move(result);
  }
  window_->SwapBuffers();
  renderer_->FramePresented();
}

}  // namespace engine
