#pragma once
// The main loop of the game: makes the runtime, installs the engine's systems, opens the window
// (unless headless), hands over to the game's start function and runs frames until the
// application quits.
//
// Time: a normal run follows the steady clock and paces frames at Application::TargetFrameRate
// (the display's refresh when that is -1 and vsync is on). With --frames every frame advances a
// manual clock by exactly 1/60 s and frames run as fast as the machine allows, so that scripted
// runs and their screenshots are identical on any machine. A headless --autoplay run steps the
// same way (nobody watches it), so a bot's run replays exactly.
//
// Window events: closing the window quits; losing focus or being minimised pauses the application
// (components get their pause call, and no frames run until focus returns, while the window is
// still repainted). Scripted runs (--frames) ignore focus so that they always finish.
#include <functional>
#include <string>

#include "app/LaunchOptions.h"

namespace engine {

struct AppIdentity {
  std::string productName = "Quarvel";
  std::string version = "0.1.0";
};

class App {
 public:
  static constexpr double ScriptedFrameSeconds = 1.0 / 60.0;

  // Runs until the application quits (or the --frames count is reached) and returns the process
  // exit code: 0, or 1 when the window or a requested screenshot failed (the reason goes to the
  // log). `start` runs once the systems are installed: it registers scenes and loads the first.
  static int Run(const LaunchOptions& options, const AppIdentity& identity, const std::function<void()>& start);

  // Frames run by the current or last Run.
  static long FrameCount();
};

}  // namespace engine
