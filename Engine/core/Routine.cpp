#include "core/Routine.h"

#include "core/Runtime.h"
#include "core/Time.h"

namespace engine {

detail::ConditionAwaiter WaitSeconds::operator co_await() const {
  const double until = Time::GameTime() + seconds;
  return {[until] { return Time::GameTime() >= until; }};
}

detail::ConditionAwaiter WaitSecondsRealtime::operator co_await() const {
  const double until = Time::UnscaledTime() + seconds;
  return {[until] { return Time::UnscaledTime() >= until; }};
}

detail::ConditionAwaiter WaitUntil::operator co_await() const { return {condition}; }

detail::ConditionAwaiter WaitFor::operator co_await() const {
  auto r = request;
  return {[r] { return !r || r->IsDone(); }};
}

detail::ConditionAwaiter NextFrame::operator co_await() const {
  const long frame = Time::FrameCount();
  return {[frame] { return Time::FrameCount() > frame; }};
}

}  // namespace engine
