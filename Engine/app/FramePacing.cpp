/*
 * Measures and paces frames on the steady clock. Sleep ends at a deadline counted from the frame's
 * start: at 50 a second, 15 ms of work leaves about 5 ms.
 */
#include "app/FramePacing.h"

#include <algorithm>
#include <thread>

namespace engine {

double RealTimeStep::Take() {
  const auto now = std::chrono::steady_clock::now();
  const double seconds = std::chrono::duration<double>(now - last_).count();
  last_ = now;
  return std::max(0.0, seconds);
}

void PaceFrame(std::chrono::steady_clock::time_point frameStart, int framesPerSecond) {
  if (framesPerSecond <= 0) return;
  const auto frame = std::chrono::duration<double>(1.0 / framesPerSecond);
  std::this_thread::sleep_until(frameStart + std::chrono::duration_cast<std::chrono::steady_clock::duration>(frame));
}

}  // namespace engine
