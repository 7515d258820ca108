/*
 * Runs the application on the desktop: turns launch options and identity into platform settings,
 * drives the platform until the run ends and returns its exit code.
 */
#include "app/App.h"

#include "core/Application.h"
#include "desktop/DesktopPlatform.h"
#include "resources/PersistentFolder.h"

namespace engine {
namespace {
// Read after the run, when its runtime is gone.
long framesRun = 0;
}  // namespace

long App::FrameCount() { return framesRun; }

int App::Run(const LaunchOptions& options, const AppIdentity& identity, const std::function<void()>& start) {
  framesRun = 0;
  LaunchOptions::SetCurrent(options);
  // Set before the platform runs, since its data folder falls back to the default path when the
  // options name none.
  PersistentFolder::SetDefaultName(identity.dataFolderName);

  DesktopSettings settings;
  settings.title = identity.productName;
  settings.dataDir = options.dataDir;
  settings.headless = options.headless;
  settings.windowSize = options.windowSize;
  // A run with a frame limit always uses fixed steps, so 60 frames advance exactly one second.
  settings.fixedStep = options.frames.has_value() || options.fixedStep;
  settings.frames = options.frames;
  settings.screenshot = options.screenshot;
  const LaunchOptions::Insets insets = options.safeAreaInsets.value_or(LaunchOptions::Insets{});
  settings.safeArea = {insets.left, insets.bottom, insets.right, insets.top};

  DesktopPlatform platform(std::move(settings));
  const int exitCode = RunOnPlatform(platform, [&] {
    // The identity comes first so that start() can already read it.
    Application::SetIdentity(identity.productName, identity.version);
    start();
  });
  framesRun = platform.FramesRun();
  return exitCode;
}

}  // namespace engine
