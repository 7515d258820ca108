/*
 * Plays tweens and callbacks placed on one shared timeline. The building calls put parts into a
 * list sorted by start time and stretch the duration to cover them. During playback Apply handles
 * the change from one cycle to the next, then Show drives each part to its own local time and
 * fires the callbacks just passed. The last shown time and each part's last driven time decide
 * what still has to run.
 */
#include "tween/Sequence.h"

#include <algorithm>

#include "core/Log.h"

namespace engine {

Sequence::Sequence() : Tween(0) {
  SetEase(Ease::Linear);
  Pause();
}

bool Sequence::Accept(const std::shared_ptr<Tween>& tween) const {
  if (!tween) return false;
  if (tween.get() == this || tween->inSequence_ || tween->started_ || !tween->IsActive()) {
    Log::Error("[Tween] a sequence part must be a fresh tween (not started, not in another sequence)");
    return false;
  }
  return true;
}

// Inserting after parts with an equal start keeps them in the order they were added. The end is
// computed before the part is moved from.
void Sequence::Add(Part part) {
  const double end = part.at + (part.tween ? part.tween->TotalInSequence() : 0);
  auto it = std::upper_bound(parts_.begin(), parts_.end(), part.at, [](double at, const Part& p) { return at < p.at; });
  parts_.insert(it, std::move(part));
  if (end > Duration()) SetDuration(end);
}

Sequence& Sequence::Append(std::shared_ptr<Tween> tween) { return Insert(Duration(), std::move(tween)); }

Sequence& Sequence::Join(std::shared_ptr<Tween> tween) {
  // The start of whatever was placed last, callbacks and intervals included: after appending 2 s
  // and then 1 s to an empty sequence, a join starts at 2.
  const double at = lastPlaced_;
  Insert(at, std::move(tween));
  return *this;
}

Sequence& Sequence::Insert(double at, std::shared_ptr<Tween> tween) {
  if (!Accept(tween)) return *this;
  at = std::max(0.0, at);
  tween->inSequence_ = true;
  lastPlaced_ = at;
  Add(Part{at, std::move(tween), nullptr});
  return *this;
}

Sequence& Sequence::AppendInterval(double seconds) {
  lastPlaced_ = Duration();
  SetDuration(Duration() + std::max(0.0, seconds));
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  return InsertCallback(Duration(), std::move(callback));
}

Sequence& Sequence::InsertCallback(double at, std::function<void()> callback) {
  at = std::max(0.0, at);
  lastPlaced_ = at;
  Add(Part{at, nullptr, std::move(callback)});
  return *this;
}

void Sequence::Apply(double local, long cycle) {
  // A callback may release the last outside reference while this call is still running.
  auto keepAlive = shared_from_this();
  if (cycle != lastCycle_) {
    // Finish the cycle that was playing (its last callbacks run) before the next one begins.
    const bool wasForward = loopType_ == LoopType::Restart || lastCycle_ % 2 == 0;
    Show(wasForward ? Duration() : 0);
    if (!IsActive()) return;
    lastCycle_ = cycle;
    if (loopType_ == LoopType::Restart) {
      // Back to the start of the timeline, latest parts first, so that every value is restored
      // to what the earliest part found; callbacks may run again.
      for (auto it = parts_.rbegin(); it != parts_.rend(); ++it)
        if (it->tween && it->lastDriven > 0) {
          it->tween->DriveTo(0);
          it->lastDriven = 0;
        }
      // Below every start time, so callbacks at 0 count as newly passed.
      last_ = -1;
    }
  }
  Show(local);
}

void Sequence::Show(double local) {
  const bool forward = local >= last_;
  // Parts are copied by index: a callback may kill this sequence (which clears nothing) but
  // never adds parts to a playing one.
  auto drive = [&](Part& part) {
    if (!IsActive()) return;
    if (part.tween) {
      const double t = std::clamp(local - part.at, 0.0, part.tween->TotalInSequence());
      const bool reached = local >= part.at;
      // A part not yet reached stays untouched, but one driven before is still taken back to 0
      // when time moves before its start.
      if ((reached || part.lastDriven >= 0) && t != part.lastDriven) {
        part.lastDriven = t;
        part.tween->DriveTo(t);
      }
    } else if (forward && part.at > last_ && part.at <= local) {
      RunCallback(part.callback);
    }
  };
  if (forward) {
    for (std::size_t i = 0; i < parts_.size(); ++i) drive(parts_[i]);
  } else {
    for (std::size_t i = parts_.size(); i-- > 0;) drive(parts_[i]);
  }
  last_ = local;
}

void Sequence::OnFinished() {
  for (auto& part : parts_) {
    if (!part.tween || !part.tween->IsActive()) continue;
    auto& t = *part.tween;
    t.state_ = TweenState::Completed;
    // The flag keeps onComplete_ from running twice for a part that already reported its end.
    if (!t.reportedEndInSequence_) {
      t.reportedEndInSequence_ = true;
      RunCallback(t.onComplete_);
    }
    RunCallback(t.onKill_);
  }
}

bool Sequence::Orphaned() const {
  if (Tween::Orphaned()) return true;
  // Without tweens, callbacks alone never make the sequence orphaned; otherwise one part that is
  // not orphaned keeps it going.
  bool anyTween = false;
  for (const auto& part : parts_) {
    if (!part.tween) continue;
    if (!part.tween->Orphaned()) return false;
    anyTween = true;
  }
  return anyTween;
}

void Sequence::OnKilled() {
  for (auto& part : parts_)
    if (part.tween) part.tween->Kill();
}

}  // namespace engine
