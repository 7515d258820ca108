#pragma once
// A sequence: tweens, intervals and callbacks placed on one timeline and played as one tween.
//
//   auto s = Tweens::Sequence();          // made paused: build it, then Play()
//   s->Append(a).Join(b)                  // a, and b starting with it
//     .AppendInterval(0.5)                // then half a second of nothing
//     .Append(c)                          // then c
//     .AppendCallback([] { ... });        // then a call
//   s->Play();
//
// Append places at the current end of the timeline; Join at the start time of the last thing
// appended or inserted (so several joins all start together); Insert at a given time. The parts
// are driven by the sequence only (their own Play/Pause do nothing), read their start values
// when the timeline reaches them, and run their OnComplete when they reach their end. A part
// must be fresh: not started and not in another sequence. Parts that fall on the same time are
// driven in the order they were added, so a callback added before a tween at the same time runs
// before the tween reads its start value.
//
// The ease of a sequence is not used (its parts carry their own). Callbacks run only while the
// timeline moves forwards, so a yoyo loop runs them on its forward cycles.
#include <functional>
#include <memory>
#include <vector>

#include "tween/Tween.h"

namespace engine {

class Sequence final : public Tween {
 public:
  Sequence();

  Sequence& Append(std::shared_ptr<Tween> tween);
  Sequence& Join(std::shared_ptr<Tween> tween);
  Sequence& Insert(double at, std::shared_ptr<Tween> tween);
  // The same for a tween at the end of a chain of settings: s->Append(tween->SetEase(...)).
  Sequence& Append(Tween& tween) { return Append(tween.shared_from_this()); }
  Sequence& Join(Tween& tween) { return Join(tween.shared_from_this()); }
  Sequence& Insert(double at, Tween& tween) { return Insert(at, tween.shared_from_this()); }
  Sequence& AppendInterval(double seconds);
  Sequence& AppendCallback(std::function<void()> callback);
  Sequence& InsertCallback(double at, std::function<void()> callback);

  std::size_t PartCount() const { return parts_.size(); }

 private:
  struct Part {
    double at;
    std::shared_ptr<Tween> tween;  // null for a callback
    std::function<void()> callback;
    double lastDriven = -1;  // the part's time last shown; -1 before its first showing
  };

  void Add(Part part);
  bool Accept(const std::shared_ptr<Tween>& tween) const;

  void Apply(double local, long cycle) override;
  // Shows the timeline at `local` within the current cycle.
  void Show(double local);
  void OnFinished() override;
  void OnKilled() override;
  // Also when it has tween parts and every one of them lost its object.
  bool Orphaned() const override;

  std::vector<Part> parts_;  // sorted by `at`, stable in order of addition
  double lastPlaced_ = 0;    // where the last appended or inserted part starts (for Join)
  double last_ = -1;         // the timeline position last shown in this cycle
  long lastCycle_ = 0;
};

}  // namespace engine
