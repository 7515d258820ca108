#pragma once
// Time between frames for the drivers that follow the wall clock.
#include <chrono>

namespace engine {

// Seconds of steady-clock time since the last Take (the first: since construction).
class RealTimeStep {
 public:
  RealTimeStep() : last_(std::chrono::steady_clock::now()) {}
  double Take();

 private:
  std::chrono::steady_clock::time_point last_;
};

// Sleeps out the rest of a frame of 1 / framesPerSecond seconds begun at frameStart; nothing for
// a rate of 0 or below.
void PaceFrame(std::chrono::steady_clock::time_point frameStart, int framesPerSecond);

}  // namespace engine
