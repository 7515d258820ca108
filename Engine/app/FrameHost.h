#pragma once
// The engine's side of the platform seam: the runtime with the engine's systems, and the frame
// call that a platform drives.
//
// All of the runtime's time comes from Frame(dt): its clock advances by exactly the dt the
// platform passes, so a driver decides whether frames follow the wall clock or step a fixed
// 1/60 s (scripted and bot runs, which then replay exactly on any machine).
#include <functional>
#include <memory>

#include "app/FrameLog.h"
#include "core/Runtime.h"
#include "core/Time.h"

namespace engine {

class FrameHost {
 public:
  static constexpr int FixedStepsPerSecond = 60;
  static constexpr double FixedStepSeconds = 1.0 / FixedStepsPerSecond;

  // Makes the runtime and its systems: the state systems (StateSystems.h), then in stage order
  // input (a press the UI does not take goes down a ray from the main camera to the object hit),
  // physics, tweens and the platform's renderer when it has one; each frame first answers what
  // waited for the disk (DiskSync). With a --frame-log in the current launch options, every
  // frame is timed into it.
  explicit FrameHost(std::unique_ptr<RuntimeSystem> renderer = nullptr);
  ~FrameHost();
  FrameHost(const FrameHost&) = delete;
  FrameHost& operator=(const FrameHost&) = delete;

  // Advances time by dt seconds and runs one frame.
  void Frame(double dt);
  // Pause and resume from the platform: components get their pause calls.
  void SetPaused(bool paused);
  // Quit from the platform (the window closed, a stop signal); the game quits through
  // Application::Quit, which this reads too.
  void Quit();
  bool IsQuitting() const;
  // Frames run so far.
  long FrameCount() const { return frames_; }
  Runtime& GetRuntime() { return *runtime_; }

  // Delivers the quit call to every component, once; the destructor does it if no one did.
  void Finish();

 private:
  ManualClock* clock_;
  std::unique_ptr<Runtime> runtime_;
  std::unique_ptr<FrameLog> frameLog_;
  long frames_ = 0;
  bool finished_ = false;
};

}  // namespace engine
