#pragma once
// The application's identity and frame-rate setting.
//
// They are a system of the runtime. Like the runtime's other systems, a missing one does nothing:
// without it the application has no name or version, aims at no frame rate, is neither quitting
// nor waiting on the outside, and a change is dropped.
#include <string>

namespace engine {

class Runtime;

class Application {
 public:
  // Gives the runtime the defaults.
  static void Install(Runtime& runtime);

  static const std::string& ProductName();
  static const std::string& Version();
  static void SetIdentity(std::string productName, std::string version);

  // Frames per second the main loop aims for; -1 lets it run as fast as it can.
  static int TargetFrameRate();
  static void SetTargetFrameRate(int framesPerSecond);

  // While set, frames stepped on a fixed clock (scripted and headless bot runs) are held to real
  // time, so something outside the process that answers in real time (a platform service
  // signing the player in) gets the same frames it would get on a device.
  static bool AwaitingOutside();
  static void SetAwaitingOutside(bool awaiting);

  // Set when the application asked to quit (window closed, Quit called).
  static bool IsQuitting();
  static void Quit();

  // Back to the defaults, not quitting (a test that runs the game to its quit more than once).
  static void Reset();
};

}  // namespace engine
