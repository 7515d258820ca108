/*
 * Steps a headless runtime frame by frame and checks what the tween manager does to values, states
 * and callbacks. Most tests create tweens, advance with Step or StepFor, then compare the driven
 * value with the ease at the elapsed time. Callbacks made by Note append to the fixture's trace,
 * so one comparison proves which ran, how often and in what order.
 */
#include "tween/Tweens.h"

#include <gtest/gtest.h>

#include <cmath>

#include "TweenFixture.h"
#include "core/SceneObject.h"

namespace {

using namespace engine;

class TweenTest : public quarvel::testing::TweenFixture {};

// A runtime without the tween manager, like one without input or physics: nothing is driven.
class TweensWithoutManager : public quarvel::testing::EngineFixture {};

// The 0.5 s stepped is five times the 0.1 s duration and delay, so anything driven would have
// finished by the checks.
TEST_F(TweensWithoutManager, ATweenIsNotDrivenAndNothingIsCounted) {
  float value = 0;
  bool called = false;
  Tweens::To<float>([&value] { return value; }, [&value](float v) { value = v; }, 1, 0.1);
  Tweens::DelayedCall(0.1, [&called] { called = true; });
  StepFor(0.5);
  EXPECT_EQ(value, 0);
  EXPECT_FALSE(called);
  EXPECT_EQ(Tweens::ActiveCount(), 0u);
  Tweens::KillAll(true);
  EXPECT_FALSE(called) << "nothing was kept to complete";
}

TEST_F(TweenTest, ValuesFollowTheEaseOverTheDuration) {
  // Steps of 0.25 s are exact in binary and below the per-frame cap of game time.
  const struct {
    const char* name;
    std::optional<Ease> ease;
    int frames;  // of 0.25 s
    float expected;
  } rows[] = {
      {"default ease at half time", std::nullopt, 2, 4 * 0.75f},
      {"linear at a quarter", Ease::Linear, 1, 1},
      {"out cubic at half time", Ease::OutCubic, 2, 4 * 0.875f},
      {"in-out sine at three quarters", Ease::InOutSine, 3, 4 * 0.85355339f},
      {"out back overshoots at half time", Ease::OutBack, 2, 4 * 1.0876975f},
      {"at the end", Ease::OutBack, 4, 4},
      {"past the end", Ease::InOutSine, 6, 4},
  };
  // Each row gets a fresh object starting at x = 0, so the expected value is 4 times the eased
  // fraction. Out back at half time gives 4.35079, which shows that positions may pass the target.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    auto& object = SceneObject::Create(row.name);
    auto tween = Tweens::Move(object.GetTransform(), {4, 0, 0}, 1.0);
    if (row.ease) tween->SetEase(*row.ease);
    for (int i = 0; i < row.frames; ++i) Step(0.25);
    EXPECT_NEAR(object.GetTransform().Position().x, row.expected, 1e-4f);
    // Four frames of 0.25 s make up the full duration of 1.0 s, so completion is reported in the
    // frame that reaches the end, not one later.
    EXPECT_EQ(tween->IsComplete(), row.frames >= 4);
  }
}

TEST_F(TweenTest, CompletionRunsCompleteThenKillOnce) {
  float value = 0;
  auto tween = TweenValue(value, 1, 0.5);
  tween->OnComplete(Note("complete")).OnKill(Note("kill"));
  Step(0.25);
  EXPECT_TRUE(tween->IsPlaying());
  EXPECT_EQ(Tweens::ActiveCount(), 1u);
  Step(0.25);
  // This step goes past the 0.5 s duration; the trace below would show repeated callbacks if a
  // finished tween were still driven.
  Step(0.25);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(trace, (std::vector<std::string>{"complete", "kill"}));
  EXPECT_EQ(tween->State(), TweenState::Completed);
  EXPECT_EQ(Tweens::ActiveCount(), 0u);
  // Kill and Complete on a finished tween run no callbacks, so a handle may be kept and used after
  // the end.
  tween->Kill();
  tween->Complete();
  EXPECT_EQ(trace.size(), 2u);
}

TEST_F(TweenTest, KillStopsInPlaceAndCompleteJumpsToTheEnd) {
  float killed = 0, completed = 0;
  auto a = TweenValue(killed, 1, 1.0);
  auto b = TweenValue(completed, 1, 1.0);
  a->SetEase(Ease::Linear).OnComplete(Note("a complete")).OnKill(Note("a kill"));
  b->SetEase(Ease::Linear).OnComplete(Note("b complete")).OnKill(Note("b kill"));
  Step(0.25);
  a->Kill();
  // Passing true completes before killing: the value jumps from 0.25 to 1 and the complete
  // callback runs ahead of the kill callback. The plain Kill above leaves its value at 0.25 and
  // skips completion.
  b->Kill(true);
  Step(0.25);
  EXPECT_FLOAT_EQ(killed, 0.25f);
  EXPECT_FLOAT_EQ(completed, 1);
  EXPECT_EQ(a->State(), TweenState::Killed);
  EXPECT_EQ(trace, (std::vector<std::string>{"a kill", "b complete", "b kill"}));
}

TEST_F(TweenTest, DelayPauseAndStartValuesReadWhenPlayingStarts) {
  float value = 0;
  auto tween = TweenValue(value, 10, 1.0);
  tween->SetEase(Ease::Linear).SetDelay(0.5);
  Step(0.25);
  EXPECT_EQ(tween->State(), TweenState::Scheduled);
  // The start value is read when the delay ends, not at creation. One quarter in, the result is 2
  // + 8 × 0.25 = 4; a start value of 0 captured at creation would give 2.5.
  value = 2;  // moved by something else before the tween starts
  Step(0.25);
  Step(0.25);
  EXPECT_FLOAT_EQ(value, 2 + 8 * 0.25f);
  tween->Pause();
  // Paused time is not counted: after Play, one more step reaches half time, 2 + 8 × 0.5 = 6.
  Step(0.25);
  EXPECT_FLOAT_EQ(value, 4);
  tween->Play();
  Step(0.25);
  EXPECT_FLOAT_EQ(value, 6);
}

// Creates its tween from inside OnFrame, while a frame is already running. The getter and setter
// capture this, so the component must outlive the tween's use of them.
class Spawner : public Component {
 public:
  std::shared_ptr<ValueTween<float>> made;
  float value = 0;

 protected:
  void OnFrame() override {
    // The null check keeps later frames from replacing the tween, whose elapsed time the test
    // follows.
    if (!made) made = Tweens::To<float>([this] { return value; }, [this](float v) { value = v; }, 1, 1.0);
  }
};

TEST_F(TweenTest, ATweenMadeDuringAFrameStartsCountingInTheNext) {
  auto& spawner = SceneObject::Create("spawner").AddComponent<Spawner>();
  Step(0.25);
  ASSERT_NE(spawner.made, nullptr);
  // The frame that created the tween adds nothing to it; the next step counts its full 0.25 s.
  EXPECT_EQ(spawner.value, 0);
  EXPECT_EQ(spawner.made->Elapsed(), 0);
  Step(0.25);
  EXPECT_DOUBLE_EQ(spawner.made->Elapsed(), 0.25);
}

TEST_F(TweenTest, YoyoLoopsPlayBackAndForthForEver) {
  auto& object = SceneObject::Create("button");
  auto pulse = Tweens::Scale(object.GetTransform(), 2.0f, 0.5);
  // A loop count of −1 repeats without end. Each 0.5 s cycle takes two steps, and every second
  // cycle runs backwards from 2 to 1.
  pulse->SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
  const float expected[] = {1.5f, 2, 1.5f, 1, 1.5f, 2, 1.5f};
  for (float scale : expected) {
    Step(0.25);
    EXPECT_FLOAT_EQ(object.GetTransform().LocalScale().x, scale);
  }
  StepFor(20, 0.25);
  EXPECT_TRUE(pulse->IsPlaying());
  // Completing an endless yoyo tween lands on the target scale of 2, whichever direction it was
  // playing.
  pulse->Complete();
  EXPECT_FLOAT_EQ(object.GetTransform().LocalScale().x, 2);
}

TEST_F(TweenTest, RestartLoopsJumpBackAndEndAfterTheirCount) {
  float value = 0;
  auto tween = TweenValue(value, 1, 0.5);
  // The count is the total number of cycles, so 2 means 1.0 s in all. The complete callback runs
  // once after the last cycle, not once per cycle.
  tween->SetEase(Ease::Linear).SetLoops(2).OnComplete(Note("complete"));
  const float expected[] = {0.5f, 0, 0.5f, 1, 1};  // the end of cycle one is the start of cycle two
  for (float v : expected) {
    Step(0.25);
    EXPECT_FLOAT_EQ(value, v);
  }
  EXPECT_EQ(trace, (std::vector<std::string>{"complete"}));
}

TEST_F(TweenTest, UnscaledTweensAndDelayedCallsRunWhileTimeIsStopped) {
  Time::SetTimeScale(0);
  float scaled = 0, unscaled = 0;
  TweenValue(scaled, 1, 0.5)->SetEase(Ease::Linear);
  // SetUpdate(true) makes the tween count unscaled time, so it advances at time scale 0 while the
  // tween above stays at its start.
  TweenValue(unscaled, 1, 0.5)->SetEase(Ease::Linear).SetUpdate(true);
  // Delayed calls use unscaled time by default; the false in the next call selects game time.
  Tweens::DelayedCall(0.5, Note("real time"));
  Tweens::DelayedCall(0.5, Note("game time"), false);
  Step(0.25);
  EXPECT_EQ(scaled, 0);
  EXPECT_FLOAT_EQ(unscaled, 0.5f);
  Step(0.25);
  EXPECT_FLOAT_EQ(unscaled, 1);
  EXPECT_EQ(trace, (std::vector<std::string>{"real time"}));
  Time::SetTimeScale(1);
  // The scaled tween gathered no time while stopped, so it needs its whole 0.5 s from here.
  StepFor(0.5, 0.25);
  EXPECT_FLOAT_EQ(scaled, 1);
  EXPECT_EQ(trace, (std::vector<std::string>{"real time", "game time"}));
}

TEST_F(TweenTest, DelayedCallsFireOnceUnlessCancelled) {
  auto kept = Tweens::DelayedCall(3, Note("fired"));
  auto cancelled = Tweens::DelayedCall(3, Note("cancelled"));
  StepFor(2, 0.25);
  cancelled->Kill();
  // This brings the total to 2.75 s, just short of the 3 s delay. The next 0.5 s crosses it, and
  // the further 5 s show that the call does not repeat.
  StepFor(0.75, 0.25);
  EXPECT_TRUE(trace.empty());
  StepFor(0.5, 0.25);
  StepFor(5, 0.25);
  EXPECT_EQ(trace, (std::vector<std::string>{"fired"}));
}

TEST_F(TweenTest, LinkedTweensDieWithTheirObject) {
  auto& button = SceneObject::Create("button");
  auto& other = SceneObject::Create("other");
  float value = 0;
  auto linked = TweenValue(value, 1, 1.0);
  linked->SetLink(button).OnComplete(Note("complete")).OnKill(Note("kill"));
  // A transform shortcut is bound to its own object even without a link.
  auto move = Tweens::Move(other.GetTransform(), {1, 1, 1}, 1.0);
  Step(0.25);
  // Taken after one step of progress, so the later comparison proves that the value neither moved
  // on nor jumped to its end. Death through a link runs the kill callback but not the complete
  // one.
  const float before = value;
  SceneObject::Destroy(&button);
  SceneObject::Destroy(&other);
  Step(0.25);  // destroyed in this frame: freed at its end, the tweens stop before that
  Step(0.25);
  EXPECT_EQ(linked->State(), TweenState::Killed);
  EXPECT_EQ(move->State(), TweenState::Killed);
  EXPECT_EQ(value, before);
  EXPECT_EQ(trace, (std::vector<std::string>{"kill"}));
  EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(TweenTest, RotationsTurnAlongTheShortestArc) {
  auto& badge = SceneObject::Create("badge");
  badge.GetTransform().SetLocalRotation(EulerDegrees(0, 90, 0));
  Tweens::RotateLocal(badge.GetTransform(), {0, 0, 0}, 1.0)->SetEase(Ease::Linear);
  Step(0.25);
  Step(0.25);
  const Quaternion q = badge.GetTransform().LocalRotation();
  // The angle is measured from no rotation, the target: halfway through the 90 degree turn, 45
  // remain.
  EXPECT_NEAR(glm::degrees(glm::angle(q)), 45, 1e-3);
  StepFor(0.5, 0.25);
  EXPECT_NEAR(glm::degrees(glm::angle(badge.GetTransform().LocalRotation())), 0, 1e-2);
}

TEST_F(TweenTest, AFailingCallbackIsLoggedAndTheFrameGoesOn) {
  float value = 0;
  // Both tweens fall due in the same step, so the exception has to be caught around the single
  // callback for "next" to be reached in that frame.
  TweenValue(value, 1, 0.25)->OnComplete([] { throw std::runtime_error("boom"); });
  Tweens::DelayedCall(0.25, Note("next"));
  Step(0.25);
  EXPECT_TRUE(log().Contains(LogLevel::Error, "[Tween] callback failed: boom"));
  EXPECT_EQ(trace, (std::vector<std::string>{"next"}));
}

}  // namespace
