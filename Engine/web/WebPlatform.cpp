#include "web/WebPlatform.h"

#include <emscripten.h>
#include <fmt/format.h>

#include "android/JavaClassRegistry.h"
#include "app/FrameHost.h"
#include "core/Log.h"
#include "core/Scenes.h"
#include "openal/OpenAlOutput.h"
#include "render/RenderSystem.h"
#include "ui/TextInputField.h"
#include "web/WebCanvas.h"
#include "web/WebEvents.h"
#include "web/WebStorage.h"

namespace {

// The page's env(safe-area-inset-*) in CSS pixels, measured on a probe element (see
// WebPlatform.js), as left, bottom, right, top.
EM_JS(double, quarvel_safe_area_inset, (int side), { return Module['quarvelSafeArea'](side); });

EM_JS(void, quarvel_page_quit, (), { Module['quarvelStorage'].quit(); });

// The active scene's name on the page's root element (data-scene), for the page and its tests,
// and a performance mark "quarvel-scene-NAME" when it starts (startup timings).
EM_JS(void, quarvel_page_scene, (const char* name), {
  const scene = UTF8ToString(name);
  document.documentElement.dataset.scene = scene;
  performance.mark('quarvel-scene-' + scene);
});

// A performance mark once the first frame is drawn.
EM_JS(void, quarvel_page_first_frame, (), { performance.mark('quarvel-first-frame'); });

void ShowActiveScene(engine::Scene, engine::Scene active) { quarvel_page_scene(active.name.c_str()); }

}  // namespace

namespace engine {

WebPlatform::WebPlatform(WebSettings settings)
    : settings_(std::move(settings)), storage_(std::make_unique<WebStorage>()) {}

WebPlatform::~WebPlatform() = default;

std::filesystem::path WebPlatform::PackagedAssetsFolder() {
  return std::filesystem::path(PackedAssets) / "StreamingAssets";
}

std::shared_ptr<JavaBackend> WebPlatform::JavaInteropBackend() { return JavaClassRegistry::Shared(); }

std::unique_ptr<RuntimeSystem> WebPlatform::OpenSurface(std::string& error) {
  std::unique_ptr<WebCanvas> canvas = WebCanvas::Create("#canvas", error);
  if (!canvas) return nullptr;
  WebCanvas* surface = canvas.get();
  auto system = RenderSystem::Create(std::move(canvas), error);
  if (!system) return nullptr;
  Log::Info(fmt::format("Renderer: {} in the browser, {}x{} pixels at {:.2f} per CSS pixel", surface->GpuName(),
                        surface->DrawableWidth(), surface->DrawableHeight(), surface->PixelRatio()));
  canvas_ = surface;
  render_ = system.get();
  return system;
}

engine::SafeAreaInsets WebPlatform::SafeAreaInsets() {
  if (settings_.safeArea) return *settings_.safeArea;
  const double ratio = canvas_ ? canvas_->PixelRatio() : 1.0;
  const auto inset = [&](int side) { return static_cast<float>(quarvel_safe_area_inset(side) * ratio); };
  return {inset(0), inset(1), inset(2), inset(3)};
}

std::unique_ptr<AudioOutput> WebPlatform::OpenSoundDevice(std::string& why) { return OpenAlOutput::Open(why); }

int WebPlatform::DriveFrames(FrameHost& host) {
  host_ = &host;
  Scenes::ActiveSceneChanged().Add(engine::Delegate<void(Scene, Scene)>::Of<&ShowActiveScene>());
  if (canvas_) events_ = std::make_unique<WebEvents>(host, *canvas_);
  // 0: at the display's rate through requestAnimationFrame; 1: leave by unwinding to the browser.
  emscripten_set_main_loop_arg(StepFrame, this, 0, 1);
  return 0;
}

int WebPlatform::Run(const std::function<void()>& start) {
  ownedHost_ = StartOnPlatform(*this, start);
  if (!ownedHost_) return 1;
  return DriveFrames(*ownedHost_);
}

long WebPlatform::FramesRun() const { return host_ ? host_->FrameCount() : 0; }

void WebPlatform::StepFrame(void* platform) { static_cast<WebPlatform*>(platform)->Step(); }

void WebPlatform::Step() {
  if (host_->IsQuitting()) {
    emscripten_cancel_main_loop();
    host_->Finish();
    events_.reset();
    storage_->StoreIfWritten();
    Log::Info("[Web] The game has ended.");
    quarvel_page_quit();
    return;
  }
  if (events_ && events_->Hidden()) return;
  const double now = emscripten_get_now() / 1000.0;
  // The first frame, and the first after the page was hidden, count one frame's time.
  const bool resumed = events_ && events_->TakeResumed();
  const double dt = lastFrameSeconds_ < 0 || resumed ? FrameHost::FixedStepSeconds : now - lastFrameSeconds_;
  lastFrameSeconds_ = now;
  if (canvas_) canvas_->FollowPage();
  host_->Frame(dt);
  if (host_->FrameCount() == 1) quarvel_page_first_frame();
  if (events_) events_->FollowTextField(TextInputField::Focused() != nullptr);
  storage_->StoreIfWritten();
}

}  // namespace engine
