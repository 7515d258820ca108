#pragma once
// Making and driving tweens.
//
//   Tweens::Install(runtime);                                   // once per runtime
//   Tweens::Move(transform, {0, 2, 0}, 0.5f)->SetEase(Ease::OutCubic);
//   Tweens::Scale(button, 1.06f, 0.8f)->SetLoops(-1, LoopType::Yoyo).SetLink(button.Owner());
//   auto timer = Tweens::DelayedCall(3, [] { Disarm(); });     // real time; timer->Kill() cancels
//
// The manager is a system of the runtime, run in its animation stage. Each frame it advances every tween by the
// frame's game time (Time::DeltaTime) or, for tweens set to unscaled update, by its real time
// (Time::UnscaledDeltaTime). A tween made during a frame starts counting in the next one, so
// it never skips the time of the frame it was made in. Tweens made while another tween's
// callback runs join the next frame's update.
//
// Shortcuts that write into a transform kill their tween when the transform's object is
// destroyed, so a tween can never write into freed memory; SetLink does the same for any object.
//
// Like the runtime's other systems, a missing one does nothing: without a runtime, or in one
// without a tween manager, a new tween is not driven (it never starts), ActiveCount is 0 and
// KillAll and Reset have nothing to stop, as input then reads nothing pressed and physics has no
// world.
#include <functional>
#include <memory>

#include "core/Math.h"
#include "core/Runtime.h"
#include "core/Transform.h"
#include "tween/Ease.h"
#include "tween/Sequence.h"
#include "tween/Tween.h"

namespace engine {

class TweenManager;

class Tweens {
 public:
  // Gives the runtime a fresh manager in its animation stage. Tweens of an earlier install are
  // dropped without callbacks, as are the runtime's tweens when it is destroyed.
  static void Install(Runtime& runtime);

  // A tween over any value.
  template <class T>
  static std::shared_ptr<ValueTween<T>> To(std::function<T()> getter, std::function<void(T)> setter, T to,
                                           double duration) {
    auto tween = std::make_shared<ValueTween<T>>(std::move(getter), std::move(setter), to, duration);
    Add(tween);
    return tween;
  }

  static std::shared_ptr<ValueTween<Vector3>> Move(Transform& transform, Vector3 to, double duration);
  static std::shared_ptr<ValueTween<Vector3>> MoveLocal(Transform& transform, Vector3 to, double duration);
  static std::shared_ptr<ValueTween<Vector3>> Scale(Transform& transform, Vector3 to, double duration);
  static std::shared_ptr<ValueTween<Vector3>> Scale(Transform& transform, float to, double duration);
  // To Euler angles in degrees (Z, then X, then Y, as EulerDegrees), world or local rotation,
  // along the shortest arc.
  static std::shared_ptr<ValueTween<Quaternion>> Rotate(Transform& transform, Vector3 eulerDegrees, double duration);
  static std::shared_ptr<ValueTween<Quaternion>> RotateLocal(Transform& transform, Vector3 eulerDegrees,
                                                             double duration);

  // A new, paused sequence.
  static std::shared_ptr<engine::Sequence> Sequence();

  // Calls `callback` after `seconds`, of real time unless realTime is false. Kill() cancels it.
  static std::shared_ptr<Tween> DelayedCall(double seconds, std::function<void()> callback, bool realTime = true);

  static void KillAll(bool complete = false);
  // Tweens the manager is driving (sequence parts count with their sequence).
  static std::size_t ActiveCount();
  // Drops every tween without callbacks (test fixtures).
  static void Reset();

 private:
  static void Add(std::shared_ptr<Tween> tween);
};

}  // namespace engine
