#pragma once
// Time of the running frame: game time (scaled, capped per frame) and real time.
#include <memory>

namespace engine {

// A monotonic source of seconds.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual double Now() const = 0;
};

class SteadyClock final : public Clock {
 public:
  double Now() const override;
};

// Moves only when told: tests step frames with exact durations.
class ManualClock final : public Clock {
 public:
  double Now() const override { return now_; }
  void Advance(double seconds) { now_ += seconds; }

 private:
  double now_ = 0;
};

// Frame time values, stamped once per frame by the runtime.
class Time {
 public:
  // Game time of the last frame: the real frame time, capped by MaximumDeltaTime, times TimeScale.
  static float DeltaTime();
  static float UnscaledDeltaTime();
  static float TimeScale();
  static void SetTimeScale(float scale);
  // Game seconds since start (the sum of DeltaTime).
  static double GameTime();
  // Real seconds since start at the start of this frame.
  static double UnscaledTime();
  // Real seconds since start, read from the clock now.
  static double RealTimeSinceStartup();
  static long FrameCount();
  static float MaximumDeltaTime();
  static void SetMaximumDeltaTime(float seconds);
};

}  // namespace engine
