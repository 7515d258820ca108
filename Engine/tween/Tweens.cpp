/*
 * Makes tweens and steps them once a frame. The manager, a system in the runtime's animation
 * stage, keeps a shared pointer to each tween until an update finds it ended or moved into a
 * sequence, so callers may drop theirs. The static functions look the manager up on each call and
 * do nothing without one. Transform shortcuts wrap a getter and a setter, register through To,
 * then bind the tween to the transform's object.
 */
#include "tween/Tweens.h"

#include <vector>

#include "core/SceneObject.h"
#include "core/Time.h"

namespace engine {

class TweenManager final : public RuntimeSystem {
 public:
  void Add(std::shared_ptr<Tween> tween) {
    tween->createdFrame_ = Time::FrameCount();
    tweens_.push_back(std::move(tween));
  }

  // Tweens made by callbacks during the walk land in tweens_ and are walked from the next frame.
  void Update(double dt, double unscaledDt, long frame) {
    // The copy shares ownership, so a tween stays alive through its own step even if a callback
    // clears the list, and growth of tweens_ cannot break the loop.
    const auto walking = tweens_;
    for (const auto& tween : walking) {
      // Checked at each turn, not once up front, since the callback of an earlier tween may have
      // killed this one or put it in a sequence.
      if (tween->inSequence_ || !tween->IsActive()) continue;
      // A tween made in frame 10 is passed over while frame is 10 and can take its first step in
      // frame 11.
      if (tween->state_ == TweenState::Scheduled && tween->createdFrame_ >= frame) continue;
      tween->Step(tween->unscaled_ ? unscaledDt : dt);
    }
    std::erase_if(tweens_, [](const std::shared_ptr<Tween>& t) { return t->inSequence_ || !t->IsActive(); });
  }

  void KillAll(bool complete) {
    const auto all = tweens_;
    for (const auto& tween : all)
      if (!tween->inSequence_) tween->Kill(complete);
    std::erase_if(tweens_, [](const std::shared_ptr<Tween>& t) { return t->inSequence_ || !t->IsActive(); });
  }

  // Drops every tween without callbacks. Safe inside Update, which walks a copy.
  void Clear() { tweens_.clear(); }

  std::size_t ActiveCount() const {
    std::size_t n = 0;
    // Ended tweens stay listed until the next sweep, so the size of the list could count too many.
    for (const auto& t : tweens_)
      if (!t->inSequence_ && t->IsActive()) ++n;
    return n;
  }

 private:
  void RunStage() override { Update(Time::DeltaTime(), Time::UnscaledDeltaTime(), Time::FrameCount()); }

  std::vector<std::shared_ptr<Tween>> tweens_;
};

namespace {

// The current runtime's manager; null without a runtime or when none is installed.
TweenManager* Installed() { return Runtime::CurrentSystem<TweenManager>(); }

template <class T>
std::shared_ptr<ValueTween<T>> Targeted(std::shared_ptr<ValueTween<T>> tween, Transform& transform) {
  tween->Target(transform.Owner());
  return tween;
}

}  // namespace

void Tweens::Install(Runtime& runtime) { runtime.AddSystem(FrameStage::Animation, std::make_unique<TweenManager>()); }

void Tweens::Add(std::shared_ptr<Tween> tween) {
  if (TweenManager* manager = Installed()) manager->Add(std::move(tween));
}

void Tweens::KillAll(bool complete) {
  if (TweenManager* manager = Installed()) manager->KillAll(complete);
}

std::size_t Tweens::ActiveCount() {
  const TweenManager* manager = Installed();
  return manager ? manager->ActiveCount() : 0;
}

void Tweens::Reset() {
  if (TweenManager* manager = Installed()) manager->Clear();
}

std::shared_ptr<ValueTween<Vector3>> Tweens::Move(Transform& transform, Vector3 to, double duration) {
  // The lambdas hold a plain pointer, as capturing the reference by value would copy the
  // transform; the target set by Targeted ends the tween when the object is destroyed.
  Transform* t = &transform;
  return Targeted(To<Vector3>([t] { return t->Position(); }, [t](Vector3 v) { t->SetPosition(v); }, to, duration),
                  transform);
}

std::shared_ptr<ValueTween<Vector3>> Tweens::MoveLocal(Transform& transform, Vector3 to, double duration) {
  Transform* t = &transform;
  return Targeted(
      To<Vector3>([t] { return t->LocalPosition(); }, [t](Vector3 v) { t->SetLocalPosition(v); }, to, duration),
      transform);
}

std::shared_ptr<ValueTween<Vector3>> Tweens::Scale(Transform& transform, Vector3 to, double duration) {
  Transform* t = &transform;
  return Targeted(To<Vector3>([t] { return t->LocalScale(); }, [t](Vector3 v) { t->SetLocalScale(v); }, to, duration),
                  transform);
}

std::shared_ptr<ValueTween<Vector3>> Tweens::Scale(Transform& transform, float to, double duration) {
  return Scale(transform, Vector3(to, to, to), duration);
}

std::shared_ptr<ValueTween<Quaternion>> Tweens::Rotate(Transform& transform, Vector3 eulerDegrees, double duration) {
  Transform* t = &transform;
  // The angles become one quaternion up front, so whole turns are lost: from 0 to 270 degrees
  // about y turns 90 the other way, and 360 does not turn at all.
  return Targeted(To<Quaternion>([t] { return t->Rotation(); }, [t](Quaternion q) { t->SetRotation(q); },
                                 EulerDegrees(eulerDegrees.x, eulerDegrees.y, eulerDegrees.z), duration),
                  transform);
}

std::shared_ptr<ValueTween<Quaternion>> Tweens::RotateLocal(Transform& transform, Vector3 eulerDegrees,
                                                            double duration) {
  Transform* t = &transform;
  return Targeted(To<Quaternion>([t] { return t->LocalRotation(); }, [t](Quaternion q) { t->SetLocalRotation(q); },
                                 EulerDegrees(eulerDegrees.x, eulerDegrees.y, eulerDegrees.z), duration),
                  transform);
}

std::shared_ptr<engine::Sequence> Tweens::Sequence() {
  auto sequence = std::make_shared<engine::Sequence>();
  Add(sequence);
  return sequence;
}

std::shared_ptr<Tween> Tweens::DelayedCall(double seconds, std::function<void()> callback, bool realTime) {
  // An empty sequence as long as the wait: nothing to write, just a timeline with an end.
  auto call = std::make_shared<engine::Sequence>();
  call->AppendInterval(seconds);
  call->OnComplete(std::move(callback));
  // When true, Update steps the call by unscaledDt, so it still fires while the game's time scale
  // is 0.
  call->SetUpdate(realTime);
  call->Play();
  Add(call);
  return call;
}

}  // namespace engine
