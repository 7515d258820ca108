#pragma once
// The headless frame driver: no surface and no events, one frame after another until the host
// quits, the frame limit is reached or a stop is requested.
//
// With a fixed step every frame advances exactly FrameHost::FixedStepSeconds and frames run as
// fast as the machine allows, or in real time while the application awaits something outside
// the process (Application::AwaitingOutside); otherwise frames follow the wall clock at
// Application::TargetFrameRate, or 60 a second when that is -1 (with no swap to wait on, an
// unpaced loop would only burn a core).
#include <functional>
#include <optional>

namespace engine {

class FrameHost;

struct HeadlessRun {
  bool fixedStep = false;
  std::optional<long> frameLimit;
  // Checked before every frame; true quits the host (a stop signal arrived).
  std::function<bool()> stopRequested;
};

void RunHeadlessFrames(FrameHost& host, const HeadlessRun& run);

}  // namespace engine
