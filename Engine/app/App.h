#pragma once
// The program's main loop: runs the game with the engine's share of the command line on the
// platform it is built for (desktop/App.cpp: the desktop's; web/WebApp.cpp: the browser's) and
// returns the process exit code.
#include <functional>
#include <string>

#include "app/LaunchOptions.h"

namespace engine {

// What the engine needs to know about the program it runs.
struct AppIdentity {
  std::string productName;  // the window's title and Application::ProductName
  std::string version;
  // The persistent folder's name under the XDG data home, unless --data-dir names one.
  std::string dataFolderName;
};

class App {
 public:
  // Runs until the application quits (or the --frames count is reached) and returns the process
  // exit code: 0, or 1 when the window or a requested screenshot failed (the reason goes to the
  // log). `start` runs once the systems are installed: it registers scenes and loads the first.
  static int Run(const LaunchOptions& options, const AppIdentity& identity, const std::function<void()>& start);

  // Frames run by the last Run.
  static long FrameCount();
};

}  // namespace engine
