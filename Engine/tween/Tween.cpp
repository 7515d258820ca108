/*
 * Keeps a tween's state and clock and turns elapsed time into a cycle and a local position for the
 * virtual Apply. Step advances a free tween by a time difference and handles its delay, while
 * DriveTo lets a sequence set an absolute time, backwards too. Both call Start once before the
 * first Apply. Callbacks can end the tween or drop its owner, so these paths hold a shared pointer
 * to it and test IsActive again after calling out.
 */
#include "tween/Tween.h"

#include <cmath>
#include <exception>
#include <limits>
#include <string>

#include "core/Log.h"
#include "core/Runtime.h"
#include "core/Time.h"

namespace engine {
namespace {

long CurrentFrame() { return Runtime::HasCurrent() ? Time::FrameCount() : -1; }

}  // namespace

// Exceptions stop here and are logged, so a failing callback does not keep the callbacks or parts
// after it from running.
void Tween::RunCallback(const std::function<void()>& callback) {
  if (!callback) return;
  try {
    callback();
  } catch (const std::exception& e) {
    Log::Error(std::string("[Tween] callback failed: ") + e.what());
  } catch (...) {
    Log::Error("[Tween] callback failed");
  }
}

Tween& Tween::SetEase(Ease ease) {
  ease_ = ease;
  return *this;
}

Tween& Tween::SetDelay(double seconds) {
  // `delay_` keeps the full length for TotalInSequence while `delayLeft_` counts down. Once the
  // tween has started, a new delay is ignored.
  if (!started_) delay_ = delayLeft_ = seconds > 0 ? seconds : 0;
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  loops_ = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
  loopType_ = type;
  return *this;
}

Tween& Tween::SetUpdate(bool unscaledTime) {
  unscaled_ = unscaledTime;
  return *this;
}

Tween& Tween::SetLink(SceneObject& object) {
  link_ = Ref<SceneObject>(&object);
  // The flag tells a tween that never had a link from one whose linked object is gone; the
  // reference alone is empty in both cases.
  hasLink_ = true;
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  onComplete_ = std::move(callback);
  return *this;
}

Tween& Tween::OnKill(std::function<void()> callback) {
  onKill_ = std::move(callback);
  return *this;
}

void Tween::Play() {
  if (state_ != TweenState::Paused) return;
  if (started_) {
    state_ = TweenState::Playing;
  } else {
    // Counting starts in the frame after the one that asked for it, as for a new tween.
    state_ = TweenState::Scheduled;
    createdFrame_ = CurrentFrame();
  }
}

void Tween::Pause() {
  if (state_ == TweenState::Scheduled || state_ == TweenState::Playing) state_ = TweenState::Paused;
}

void Tween::Kill(bool complete) {
  if (!IsActive()) return;
  if (complete) {
    Complete();
    return;
  }
  auto keepAlive = shared_from_this();
  // The state changes before any callback runs, so a callback sees the tween as already killed.
  // Values stay where they were, and `onComplete_` is not run.
  state_ = TweenState::Killed;
  OnKilled();
  RunCallback(onKill_);
}

void Tween::Complete() {
  if (!IsActive()) return;
  auto keepAlive = shared_from_this();
  if (Orphaned()) {
    Kill();
    return;
  }
  if (!started_) Start();
  const double end = loops_ < 0 ? duration_ : duration_ * loops_;
  elapsed_ = end;
  GoTo(end);
  if (IsActive()) Finish();
}

bool Tween::Orphaned() const {
  return (hasLink_ && (!link_ || link_->IsDestroying())) || (hasTarget_ && (!target_ || target_->IsDestroying()));
}

void Tween::Start() {
  started_ = true;
  state_ = TweenState::Playing;
  Begin();
}

void Tween::GoTo(double t) {
  if (duration_ <= 0) {
    Apply(0, 0);
    return;
  }
  const long cycles = loops_ < 0 ? std::numeric_limits<long>::max() : loops_;
  long cycle;
  double local;
  if (loops_ >= 0 && t >= duration_ * static_cast<double>(cycles)) {
    cycle = cycles - 1;
    local = duration_;
  } else {
    cycle = static_cast<long>(std::floor(t / duration_));
    local = t - static_cast<double>(cycle) * duration_;
  }
  if (loopType_ == LoopType::Yoyo && cycle % 2 == 1) local = duration_ - local;
  Apply(local, cycle);
}

void Tween::Finish() {
  auto keepAlive = shared_from_this();
  // What it was driving may have gone while it played its last stretch.
  if (Orphaned()) {
    Kill();
    return;
  }
  state_ = TweenState::Completed;
  // A sequence completes its parts here, so their callbacks run before its own. `onKill_` runs on
  // completion as well as on a kill.
  OnFinished();
  RunCallback(onComplete_);
  RunCallback(onKill_);
}

bool Tween::Step(double dt) {
  if (!IsActive()) return false;
  if (state_ == TweenState::Paused) return true;
  auto keepAlive = shared_from_this();
  if (Orphaned()) {
    Kill();
    return false;
  }
  if (state_ == TweenState::Scheduled) {
    // With a delay of 0.5 and steps of 0.2, the third step leaves −0.1, so 0.1 s of it is played
    // at once and no time is lost.
    delayLeft_ -= dt;
    if (delayLeft_ > 0) return true;
    dt = -delayLeft_;  // the part of this step left after the delay
    delayLeft_ = 0;
    Start();
    if (!IsActive()) return false;
  }
  elapsed_ += dt;
  if (loops_ >= 0 && elapsed_ >= duration_ * loops_) {
    elapsed_ = duration_ * loops_;
    GoTo(elapsed_);
    if (IsActive()) Finish();
    return false;
  }
  GoTo(elapsed_);
  return IsActive();
}

double Tween::TotalInSequence() const { return delay_ + duration_ * (loops_ < 0 ? 1 : loops_); }

void Tween::DriveTo(double t) {
  if (!IsActive()) return;
  auto keepAlive = shared_from_this();
  if (Orphaned()) {
    Kill();
    return;
  }
  // Until the delay has passed, Begin is not called and nothing is applied. After the start, a
  // time inside the delay shows the tween's beginning.
  if (t < delay_ && !started_) return;
  if (!started_) {
    Start();
    if (!IsActive()) return;
  }
  // Inside a sequence an endless part plays one cycle: the sequence's own loops repeat it.
  const double play = std::max(0.0, t - delay_);
  const double end = duration_ * (loops_ < 0 ? 1 : loops_);
  elapsed_ = std::min(play, end);
  // GoTo would fold the end of an endless tween into cycle 1 at 0, so the end of the one cycle is
  // applied directly.
  if (loops_ < 0 && play >= end) {
    Apply(duration_, 0);
  } else {
    GoTo(elapsed_);
  }
  if (!IsActive()) return;
  // The state stays active at the end, so that a looping sequence can drive the part back. The
  // flag keeps `onComplete_` to one run however often the end is reached.
  if (play >= end && !reportedEndInSequence_) {
    reportedEndInSequence_ = true;
    RunCallback(onComplete_);
  }
}

}  // namespace engine
