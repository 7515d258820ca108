/*
 * Drives a FrameHost in a plain loop: stop check, frame, limit check, then pacing.
 */
#include "app/HeadlessFrames.h"

#include "app/FrameHost.h"
#include "app/FramePacing.h"
#include "core/Application.h"

namespace engine {

void RunHeadlessFrames(FrameHost& host, const HeadlessRun& run) {
  RealTimeStep realTime;
  while (!host.IsQuitting()) {
    if (run.stopRequested && run.stopRequested()) {
      host.Quit();
      break;
    }
    const auto frameStart = std::chrono::steady_clock::now();
    host.Frame(run.fixedStep ? FrameHost::FixedStepSeconds : realTime.Take());
    // Tested after the frame and before pacing: a limit of 0 still runs one frame, and the last
    // frame never sleeps. The count is the host's total.
    if (run.frameLimit && host.FrameCount() >= *run.frameLimit) break;
    if (run.fixedStep) {
      if (Application::AwaitingOutside()) PaceFrame(frameStart, FrameHost::FixedStepsPerSecond);
    } else {
      const int target = Application::TargetFrameRate();
      PaceFrame(frameStart, target > 0 ? target : 60);
    }
  }
}

}  // namespace engine
