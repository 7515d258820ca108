/*
 * Gives static access to the time values kept in the current runtime. Apart from the real-time
 * reading, the getters return stored numbers and do not touch the clock.
 */
#include "core/Time.h"

#include <chrono>

#include "core/Runtime.h"

namespace engine {

double SteadyClock::Now() const {
  using namespace std::chrono;
  // The steady clock's starting point is arbitrary, so only differences between readings mean
  // anything.
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

float Time::DeltaTime() { return Runtime::Current().time_.delta; }
float Time::UnscaledDeltaTime() { return Runtime::Current().time_.unscaledDelta; }
float Time::TimeScale() { return Runtime::Current().time_.timeScale; }
// Negative scales become 0, which stops game time. The delta already stored for this frame is not
// changed.
void Time::SetTimeScale(float scale) { Runtime::Current().time_.timeScale = scale < 0 ? 0 : scale; }
double Time::GameTime() { return Runtime::Current().time_.gameTime; }
double Time::UnscaledTime() { return Runtime::Current().time_.unscaledTime; }
double Time::RealTimeSinceStartup() {
  const Runtime& rt = Runtime::Current();
  // Reads the clock anew, so two calls within one frame can differ.
  return rt.clock_->Now() - rt.time_.startReal;
}
long Time::FrameCount() { return Runtime::Current().time_.frameCount; }
float Time::MaximumDeltaTime() { return Runtime::Current().time_.maximumDelta; }
void Time::SetMaximumDeltaTime(float seconds) { Runtime::Current().time_.maximumDelta = seconds; }

}  // namespace engine
