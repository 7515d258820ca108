#pragma once
// The two-tap rule for actions that spend or undo something: the first tap arms the action for a
// few seconds (the caller says so, in a toast or a label), a second tap in that time confirms it.
//
//   disarmed --tap--> armed until now + window
//   armed --tap on the same subject, by the end of the window (inclusive)--> confirms (stays armed)
//   armed --tap after the window, or on another subject--> armed again from this tap
//   any --Disarm--> disarmed
//
// The caller passes the time on the clock its screen runs on and, where one confirmation serves
// several things (the menu's levels), the subject tapped. Whether a confirmed action disarms is
// the caller's rule: a purchase does, a log-out that may be refused stays armed for a retry.
// A caller whose arming ends by a visible timer of its own (a label that turns back) arms
// UntilDisarmed and calls Disarm when the timer fires.
#include <limits>

namespace quarvel {

class TwoTapConfirm {
 public:
  static constexpr double DefaultWindowSeconds = 3;
  static constexpr double UntilDisarmed = std::numeric_limits<double>::infinity();

  explicit TwoTapConfirm(double windowSeconds = DefaultWindowSeconds) : window(windowSeconds) {}

  // true when this tap confirms the action; false when it arms it.
  bool Tap(double now, int subject = 0) {
    if (IsArmed(now) && subject == armedSubject) return true;
    armed = true;
    armedSubject = subject;
    armedUntil = now + window;
    return false;
  }

  bool IsArmed(double now) const { return armed && now <= armedUntil; }
  void Disarm() { armed = false; }

 private:
  double window;
  double armedUntil = 0;
  int armedSubject = 0;
  bool armed = false;
};

}  // namespace quarvel
