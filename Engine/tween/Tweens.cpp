#include "tween/Tweens.h"

#include <vector>

#include "core/SceneObject.h"
#include "core/Time.h"

namespace engine {

class TweenManager {
 public:
  void Add(std::shared_ptr<Tween> tween) {
    tween->createdFrame_ = Runtime::HasCurrent() ? Time::FrameCount() : -1;
    tweens_.push_back(std::move(tween));
  }

  // Tweens made by callbacks during the walk land in tweens_ and are walked from the next frame.
  void Update(double dt, double unscaledDt, long frame) {
    const auto walking = tweens_;
    for (const auto& tween : walking) {
      if (tween->inSequence_ || !tween->IsActive()) continue;
      if (tween->state_ == TweenState::Scheduled && frame >= 0 && tween->createdFrame_ >= frame) continue;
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

  std::size_t ActiveCount() const {
    std::size_t n = 0;
    for (const auto& t : tweens_)
      if (!t->inSequence_ && t->IsActive()) ++n;
    return n;
  }

 private:
  std::vector<std::shared_ptr<Tween>> tweens_;
};

namespace {

std::shared_ptr<TweenManager>& Manager() {
  static std::shared_ptr<TweenManager> manager = std::make_shared<TweenManager>();
  return manager;
}

template <class T>
std::shared_ptr<ValueTween<T>> Targeted(std::shared_ptr<ValueTween<T>> tween, Transform& transform) {
  tween->Target(transform.Owner());
  return tween;
}

}  // namespace

void Tweens::Install(Runtime& runtime) {
  Manager() = std::make_shared<TweenManager>();
  // The hook holds the manager weakly: a later install (or Reset) retires it without having to
  // reach into a runtime that may already be gone.
  std::weak_ptr<TweenManager> weak = Manager();
  runtime.AddStageHook(FrameStage::Animation, [weak] {
    if (auto manager = weak.lock()) manager->Update(Time::DeltaTime(), Time::UnscaledDeltaTime(), Time::FrameCount());
  });
}

void Tweens::Add(std::shared_ptr<Tween> tween) { Manager()->Add(std::move(tween)); }

void Tweens::Update(double dt, double unscaledDt) {
  auto manager = Manager();
  manager->Update(dt, unscaledDt, -1);
}

void Tweens::KillAll(bool complete) {
  auto manager = Manager();
  manager->KillAll(complete);
}

std::size_t Tweens::ActiveCount() { return Manager()->ActiveCount(); }

void Tweens::Reset() {
  // A fresh manager in the same slot keeps an installed hook working.
  Manager() = std::make_shared<TweenManager>();
}

std::shared_ptr<ValueTween<Vector3>> Tweens::Move(Transform& transform, Vector3 to, double duration) {
  Transform* t = &transform;
  return Targeted(To<Vector3>([t] { return t->Position(); }, [t](Vector3 v) { t->SetPosition(v); }, to, duration), transform);
}

std::shared_ptr<ValueTween<Vector3>> Tweens::MoveLocal(Transform& transform, Vector3 to, double duration) {
  Transform* t = &transform;
  return Targeted(To<Vector3>([t] { return t->LocalPosition(); }, [t](Vector3 v) { t->SetLocalPosition(v); }, to, duration),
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
  return Targeted(To<Quaternion>([t] { return t->Rotation(); }, [t](Quaternion q) { t->SetRotation(q); },
                                 EulerDegrees(eulerDegrees.x, eulerDegrees.y, eulerDegrees.z), duration),
                  transform);
}

std::shared_ptr<ValueTween<Quaternion>> Tweens::RotateLocal(Transform& transform, Vector3 eulerDegrees, double duration) {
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
  call->SetUpdate(realTime);
  call->Play();
  Add(call);
  return call;
}

}  // namespace engine
