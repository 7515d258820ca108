#include "desktop/DesktopPlatform.h"

#include <SDL2/SDL.h>
#include <fmt/format.h>

#include <atomic>
#include <csignal>

#include "android/JavaClassRegistry.h"
#include "app/FrameHost.h"
#include "app/FramePacing.h"
#include "app/HeadlessFrames.h"
#include "core/Application.h"
#include "core/Screen.h"
#include "desktop/SdlEvents.h"
#include "openal/OpenAlOutput.h"
#include "render/RenderSystem.h"
#include "resources/AssetPaths.h"
#include "resources/PersistentFolder.h"

namespace engine {
namespace {

// Written by the signal handler and polled by both loops; the handler does nothing else, since
// very little may be called from inside one.
std::atomic<bool> stopRequested{false};

extern "C" void OnStopSignal(int) { stopRequested = true; }

class StopSignals {
 public:
  StopSignals() {
    // Cleared before the handlers go in: a stop left from an earlier run must not end this one,
    // and a signal arriving right after installation must not be wiped.
    stopRequested = false;
    previousInt_ = std::signal(SIGINT, OnStopSignal);
    previousTerm_ = std::signal(SIGTERM, OnStopSignal);
  }
  ~StopSignals() {
    std::signal(SIGINT, previousInt_);
    std::signal(SIGTERM, previousTerm_);
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

 private:
  void (*previousInt_)(int) = SIG_DFL;
  void (*previousTerm_)(int) = SIG_DFL;
};

}  // namespace

std::filesystem::path DesktopPlatform::PersistentDataFolder() {
  return settings_.dataDir ? *settings_.dataDir : PersistentFolder::DefaultPath();
}

std::filesystem::path DesktopPlatform::PackagedAssetsFolder() { return AssetPaths::StreamingAssetsFolder(); }

std::shared_ptr<JavaBackend> DesktopPlatform::JavaInteropBackend() { return JavaClassRegistry::Shared(); }

std::unique_ptr<RuntimeSystem> DesktopPlatform::OpenSurface(std::string& error) {
  // Null with `error` untouched means that no surface is wanted, as opposed to one that failed to
  // open.
  if (settings_.headless) return nullptr;
  WindowSettings window;
  window.title = settings_.title;
  window.width = Screen::DefaultWidth;
  window.height = Screen::DefaultHeight;
  if (settings_.windowSize) {
    window.width = settings_.windowSize->width;
    window.height = settings_.windowSize->height;
    // A size asked for explicitly is not fitted to the display.
    window.fitDisplay = false;
  }
  auto system = RenderSystem::Create(window, error);
  // A screenshot run on a machine without a display falls back to the offscreen driver, since
  // nothing needs to be seen.
  if (!system && settings_.screenshot && !SDL_getenv("SDL_VIDEODRIVER")) {
    Log::Warning(fmt::format("No display ({}); rendering the screenshot offscreen.", error));
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // Otherwise the first attempt's message would remain even when the second succeeds.
    error.clear();
    system = RenderSystem::Create(window, error);
  }
  if (!system) return nullptr;
  Log::Info(fmt::format("Renderer: {} on the {} video driver", system->GetWindow().GpuName(),
                        system->GetWindow().VideoDriver()));
  render_ = system.get();
  return system;
}

std::unique_ptr<AudioOutput> DesktopPlatform::OpenSoundDevice(std::string& why) {
  if (settings_.headless) {
    why = "a headless run opens no sound device";
    return nullptr;
  }
  return OpenAlOutput::Open(why);
}

int DesktopPlatform::DriveFrames(FrameHost& host) {
  StopSignals signals;
  if (render_)
    RunWindowFrames(host);
  else
    RunHeadlessFrames(host, {settings_.fixedStep, settings_.frames, [] { return stopRequested.load(); }});
  framesRun_ = host.FrameCount();
  return render_ ? ScreenshotOutcome(host) : 0;
}

void DesktopPlatform::RunWindowFrames(FrameHost& host) {
  SdlEvents events(host.GetRuntime(), &render_->GetWindow(), settings_.frames.has_value());
  RealTimeStep realTime;
  // A desktop without a window manager never reports a frame; a second is enough to tell.
  long frameFitTries = FrameHost::FixedStepsPerSecond;
  // Following the wall clock, a frame that changes nothing on screen is not drawn: the game and
  // its sound still run every frame, only the picture waits for a change.
  render_->SetSkipUnchangedFrames(!settings_.fixedStep);
  while (!host.IsQuitting()) {
    if (stopRequested) {
      host.Quit();
      break;
    }
    const auto frameStart = std::chrono::steady_clock::now();
    events.Pump();
    if (frameFitTries > 0) frameFitTries = render_->GetWindow().FitFrame() ? 0 : frameFitTries - 1;
    if (host.IsQuitting()) break;
    if (events.Suspended()) {
      // No frames while in the background; repaint when the window is uncovered.
      if (events.TakeExposed()) render_->Redraw();
      events.WaitForEvent(100);
      continue;
    }
    if (events.TakeExposed()) render_->Invalidate();
    const bool lastFrame = settings_.frames && host.FrameCount() + 1 >= *settings_.frames;
    if (lastFrame && settings_.screenshot) render_->RequestCapture(*settings_.screenshot);
    host.Frame(settings_.fixedStep ? FrameHost::FixedStepSeconds : realTime.Take());
    if (lastFrame) break;
    if (settings_.fixedStep) {
      if (Application::AwaitingOutside()) PaceFrame(frameStart, FrameHost::FixedStepsPerSecond);
    } else {
      // Without a target rate the swap waits for the display; a frame that was not presented
      // waits as long as one that was.
      const int target = Application::TargetFrameRate();
      if (target > 0)
        PaceFrame(frameStart, target);
      else if (!render_->LastFramePresented())
        PaceFrame(frameStart, FrameHost::FixedStepsPerSecond);
    }
  }
}

int DesktopPlatform::ScreenshotOutcome(const FrameHost& host) const {
  if (!settings_.screenshot) return 0;
  const auto& capture = render_->LastCapture();
  // Only the last frame requests a capture, so a run of 100 frames that quits after 40 ends up
  // here and returns 1.
  if (!capture) {
    Log::Error(fmt::format("No screenshot was taken: the run ended after {} of {} frames.", host.FrameCount(),
                           *settings_.frames));
    return 1;
  }
  if (!capture->written) {
    Log::Error(fmt::format("Screenshot failed: {}", capture->error));
    return 1;
  }
  Log::Info(fmt::format("Screenshot of frame {} written to {}", host.FrameCount(), capture->file.string()));
  return 0;
}

}  // namespace engine
