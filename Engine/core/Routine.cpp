/*
 * Turns each wait into a condition the routine stage can poll. The constructor fixes a deadline or
 * frame number when the wait is built, and Condition copies that number into the function it
 * returns.
 */
#include "core/Routine.h"

#include "core/Time.h"

namespace engine {

static_assert(std::is_trivially_destructible_v<WaitSeconds>);
static_assert(std::is_trivially_destructible_v<WaitSecondsRealtime>);
static_assert(std::is_trivially_destructible_v<NextFrame>);
static_assert(std::is_trivially_destructible_v<WaitFor<Request>>);

WaitSeconds::WaitSeconds(double seconds) : until(Time::GameTime() + seconds) {}
std::function<bool()> WaitSeconds::Condition() const {
  return [end = until] { return Time::GameTime() >= end; };
}

WaitSecondsRealtime::WaitSecondsRealtime(double seconds) : until(Time::UnscaledTime() + seconds) {}
std::function<bool()> WaitSecondsRealtime::Condition() const {
  return [end = until] { return Time::UnscaledTime() >= end; };
}

NextFrame::NextFrame() : frame(Time::FrameCount()) {}
std::function<bool()> NextFrame::Condition() const {
  // Strictly later: a wait built in frame 7 holds from frame 8.
  return [start = frame] { return Time::FrameCount() > start; };
}

}  // namespace engine
