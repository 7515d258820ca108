#pragma once
// A tween: a value driven from where it is to a target over a duration, with an ease.
//
// Every tween is a small state machine:
//
//   Scheduled --first update, delay over--> Playing --end reached, or Complete()--> Completed
//      |   ^                                   |   ^
//   Pause() Play()                          Pause() Play()
//      v   |                                   v   |
//    Paused (not started yet)               Paused (started)
//
//   Scheduled, Playing or Paused --Kill(), linked object destroyed, target destroyed--> Killed
//
// A sequence whose tween parts were all killed with their objects counts as orphaned too: it is
// killed (OnKill only) instead of running on to its completion callbacks, so a sequence built
// over a screen that is gone never calls into it.
//
// Completed and Killed are final: every call on a final tween does nothing. Callbacks: OnComplete
// runs when the end is reached (or Complete() jumps there); OnKill runs exactly once when the
// tween ends for any reason, last of all, so it is the place for clean-up. Kill() runs OnKill
// only; Kill(true) is Complete().
//
// Start values are read when the tween starts playing (after its delay, or when its sequence
// reaches it), not when it is made, so a tween that follows another in a sequence starts from
// where the first one left the value.
//
// Loops: SetLoops(n) plays the tween n times, -1 for ever; Restart jumps back to the start value
// each time, Yoyo plays every other cycle backwards. The delay is waited once, before the first.
//
// Tweens are made by Tweens (Tweens.h), held by shared pointers and driven by the tween manager
// in the frame's animation stage on game time, or on real time after SetUpdate(true).
#include <functional>
#include <memory>

#include "core/Math.h"
#include "core/Object.h"
#include "core/SceneObject.h"
#include "tween/Ease.h"

namespace engine {

enum class TweenState { Scheduled, Playing, Paused, Completed, Killed };
enum class LoopType { Restart, Yoyo };

class Tween : public std::enable_shared_from_this<Tween> {
 public:
  virtual ~Tween() = default;
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;

  TweenState State() const { return state_; }
  // Not yet Completed or Killed.
  bool IsActive() const { return state_ != TweenState::Completed && state_ != TweenState::Killed; }
  bool IsPlaying() const { return state_ == TweenState::Playing; }
  bool IsComplete() const { return state_ == TweenState::Completed; }
  // One cycle, in seconds, without the delay.
  double Duration() const { return duration_; }
  // Seconds played since the start (after the delay), over all loops.
  double Elapsed() const { return elapsed_; }
  Ease GetEase() const { return ease_; }
  int Loops() const { return loops_; }
  bool IsUnscaled() const { return unscaled_; }

  Tween& SetEase(Ease ease);
  Tween& SetDelay(double seconds);
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  // True: advance on real (unscaled) time, so the tween runs while the game's time scale is 0.
  Tween& SetUpdate(bool unscaledTime);
  // Kills the tween when the object is destroyed.
  Tween& SetLink(SceneObject& object);
  Tween& OnComplete(std::function<void()> callback);
  Tween& OnKill(std::function<void()> callback);

  void Play();
  void Pause();
  void Kill(bool complete = false);
  // Jumps to the end value and completes. An endless loop completes at the end of a cycle that
  // leaves the target value in place.
  void Complete();

 protected:
  explicit Tween(double duration) : duration_(duration < 0 ? 0 : duration) {}

  // The object whose destruction frees what the tween writes to; the tween is killed before it
  // would touch a destroyed object.
  void SetTarget(SceneObject& target) { target_ = Ref<SceneObject>(&target), hasTarget_ = true; }
  void SetDuration(double duration) { duration_ = duration; }

  // Reads the start values; called once, when the tween starts playing.
  virtual void Begin() {}
  // Shows the tween at `local` seconds into a cycle (0..Duration(), backwards cycles already
  // mirrored). `cycle` counts the cycles from 0.
  virtual void Apply(double local, long cycle) = 0;
  // Hooks for sequences, which pass the end on to their parts.
  virtual void OnFinished() {}
  virtual void OnKilled() {}

  // Runs a callback, logging (not propagating) an exception, so that one failing callback cannot
  // stop the animation stage.
  static void RunCallback(const std::function<void()>& callback);

 private:
  friend class Sequence;
  friend class TweenManager;

  // Advances by dt seconds of the tween's own time; false once it is final.
  bool Step(double dt);
  // Driven by a sequence: `t` seconds since the part's place in the sequence (delay included).
  void DriveTo(double t);
  // Delay plus every loop; endless loops count once (only inside sequences).
  double TotalInSequence() const;
  void Start();
  void GoTo(double t);
  void Finish();
  // The linked object or the target is gone (or going); sequences add their parts.
  virtual bool Orphaned() const;

  double duration_;
  double delay_ = 0;
  double delayLeft_ = 0;
  double elapsed_ = 0;
  int loops_ = 1;
  LoopType loopType_ = LoopType::Restart;
  Ease ease_ = DefaultEase;
  bool unscaled_ = false;
  bool started_ = false;
  bool inSequence_ = false;
  bool reportedEndInSequence_ = false;
  long createdFrame_ = -1;
  TweenState state_ = TweenState::Scheduled;
  bool hasLink_ = false;
  Ref<SceneObject> link_;
  bool hasTarget_ = false;
  Ref<SceneObject> target_;
  std::function<void()> onComplete_;
  std::function<void()> onKill_;
};

namespace tween_detail {
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline Vector2 Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
inline Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
inline Vector4 Lerp(Vector4 a, Vector4 b, float t) { return a + (b - a) * t; }
// Shortest-arc spherical interpolation; t beyond 1 (back eases) keeps turning the same way.
inline Quaternion Lerp(Quaternion a, Quaternion b, float t) { return glm::normalize(glm::slerp(a, b, t)); }
inline Color Lerp(Color a, Color b, float t) {
  return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}
}  // namespace tween_detail

// A tween over any value with a getter and a setter: float, Vector2, Vector3, Vector4,
// Quaternion or Color.
//   value(t) = from + (to − from) · ease(t / duration)
template <class T>
class ValueTween final : public Tween {
 public:
  ValueTween(std::function<T()> getter, std::function<void(T)> setter, T to, double duration)
      : Tween(duration), getter_(std::move(getter)), setter_(std::move(setter)), to_(to) {}

  // For shortcuts that write into a scene object's parts.
  ValueTween& Target(SceneObject& target) {
    SetTarget(target);
    return *this;
  }
  // Starts from this value instead of the getter's.
  ValueTween& From(T from) {
    from_ = from;
    fromSet_ = true;
    return *this;
  }
  T StartValue() const { return from_; }
  T EndValue() const { return to_; }

 private:
  void Begin() override {
    if (!fromSet_) from_ = getter_();
  }
  void Apply(double local, long) override {
    const double d = Duration();
    const float progress = d > 0 ? static_cast<float>(local / d) : 1.0f;
    setter_(tween_detail::Lerp(from_, to_, Evaluate(GetEase(), progress)));
  }

  std::function<T()> getter_;
  std::function<void(T)> setter_;
  T from_{};
  T to_;
  bool fromSet_ = false;
};

}  // namespace engine
