#include "app/App.h"

#include <SDL2/SDL.h>
#include <fmt/format.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <memory>
#include <thread>

#include "app/SdlEvents.h"
#include "core/Application.h"
#include "core/Log.h"
#include "core/Runtime.h"
#include "core/Screen.h"
#include "core/Time.h"
#include "input/Input.h"
#include "physics/PhysicsWorld.h"
#include "physics/WorldPress.h"
#include "render/RenderSystem.h"
#include "resources/PersistentFolder.h"
#include "tween/Tweens.h"

namespace engine {
namespace {

std::atomic<bool> stopRequested{false};
long framesRun = 0;

extern "C" void OnStopSignal(int) { stopRequested = true; }

// Interrupt and terminate end the loop cleanly (quit calls, saves) instead of killing the process.
class StopSignals {
 public:
  StopSignals() {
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

// Opens the window at the size asked for, or at the largest portrait phone size that fits the
// display; a screenshot run on a machine without a display falls back to the offscreen
// driver, since nothing needs to be seen.
std::unique_ptr<RenderSystem> OpenWindow(const LaunchOptions& options, std::string& error) {
  WindowSettings settings;
  settings.title = Application::ProductName();
  settings.width = Screen::DefaultWidth;
  settings.height = Screen::DefaultHeight;
  if (options.windowSize) {
    settings.width = options.windowSize->width;
    settings.height = options.windowSize->height;
    settings.fitDisplay = false;
  }
  auto system = RenderSystem::Create(settings, error);
  if (!system && options.screenshot && !SDL_getenv("SDL_VIDEODRIVER")) {
    Log::Warning(fmt::format("No display ({}); rendering the screenshot offscreen.", error));
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    error.clear();
    system = RenderSystem::Create(settings, error);
  }
  return system;
}

// Sleeps out the rest of a frame of 1 / framesPerSecond seconds.
void Pace(std::chrono::steady_clock::time_point frameStart, int framesPerSecond) {
  if (framesPerSecond <= 0) return;
  const auto frame = std::chrono::duration<double>(1.0 / framesPerSecond);
  std::this_thread::sleep_until(frameStart + std::chrono::duration_cast<std::chrono::steady_clock::duration>(frame));
}

}  // namespace

long App::FrameCount() { return framesRun; }

int App::Run(const LaunchOptions& options, const AppIdentity& identity, const std::function<void()>& start) {
  framesRun = 0;
  LaunchOptions::SetCurrent(options);
  Application::SetIdentity(identity.productName, identity.version);
  if (options.dataDir) PersistentFolder::Override(*options.dataDir);

  const bool scripted = options.frames.has_value();
  // A bot with no one watching needs no real time either: it replays exactly and as fast as the
  // machine allows, like a scripted run.
  const bool fixedStep = scripted || (options.headless && options.Autoplay());
  ManualClock* manualClock = nullptr;
  std::unique_ptr<Clock> clock;
  if (fixedStep) {
    auto manual = std::make_unique<ManualClock>();
    manualClock = manual.get();
    clock = std::move(manual);
  } else {
    clock = std::make_unique<SteadyClock>();
  }

  std::unique_ptr<RenderSystem> render;
  if (!options.headless) {
    std::string error;
    render = OpenWindow(options, error);
    if (!render) {
      Log::Error(fmt::format("Cannot start the renderer: {}", error));
      return 1;
    }
    Log::Info(fmt::format("Renderer: {} on the {} video driver", render->GetWindow().GpuName(),
                          render->GetWindow().VideoDriver()));
  } else {
    Screen::SetSize(Screen::DefaultWidth, Screen::DefaultHeight);
  }
  const LaunchOptions::Insets insets = options.safeAreaInsets.value_or(LaunchOptions::Insets{});
  Screen::SetSafeAreaInsets(insets.left, insets.bottom, insets.right, insets.top);

  StopSignals signals;
  int exitCode = 0;
  {
    Runtime runtime(std::move(clock));
    SdlEvents events(runtime, render ? &render->GetWindow() : nullptr, scripted);
    Input::Install(runtime);
    // A press the UI does not take goes down a ray from the main camera to the object hit.
    Input::SetWorldPressHandler([](Vector2 point) { PressWorldAt(point); });
    PhysicsWorld::Install(runtime);
    Tweens::Install(runtime);
    if (render) render->Install(runtime);

    start();

    while (!Application::IsQuitting()) {
      if (stopRequested) {
        Application::Quit();
        break;
      }
      const auto frameStart = std::chrono::steady_clock::now();
      if (render) {
        events.Pump();
        if (Application::IsQuitting()) break;
        if (events.Suspended()) {
          // No frames while in the background; repaint when the window is uncovered.
          if (events.TakeExposed()) render->Redraw();
          events.WaitForEvent(100);
          continue;
        }
      }
      if (manualClock) manualClock->Advance(ScriptedFrameSeconds);
      const bool lastFrame = scripted && framesRun + 1 >= *options.frames;
      if (lastFrame && options.screenshot && render) render->RequestCapture(*options.screenshot);
      runtime.RunFrame();
      ++framesRun;
      if (lastFrame) break;
      if (fixedStep && Application::AwaitingOutside()) {
        Pace(frameStart, static_cast<int>(1.0 / ScriptedFrameSeconds + 0.5));
      } else if (!fixedStep) {
        const int target = Application::TargetFrameRate();
        // Headless runs have no swap to wait on; they still keep to a frame rate, not a busy loop.
        const bool vsyncPaced = render && render->GetWindow().HasVsync();
        if (target > 0)
          Pace(frameStart, target);
        else if (!vsyncPaced)
          Pace(frameStart, render ? 0 : 60);
      }
    }

    if (render && options.screenshot) {
      const auto& capture = render->LastCapture();
      if (!capture) {
        Log::Error(fmt::format("No screenshot was taken: the run ended after {} of {} frames.", framesRun,
                               *options.frames));
        exitCode = 1;
      } else if (!capture->written) {
        Log::Error(fmt::format("Screenshot failed: {}", capture->error));
        exitCode = 1;
      } else {
        Log::Info(fmt::format("Screenshot of frame {} written to {}", framesRun, capture->file.string()));
      }
    }
    runtime.DeliverQuit();
    Application::Quit();
    if (render) render->Uninstall();
    PhysicsWorld::Uninstall();
    Input::Reset();
  }
  return exitCode;
}

}  // namespace engine
