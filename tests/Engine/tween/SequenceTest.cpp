/*
 * Builds sequences out of tweens, intervals and callbacks, then drives them with fixed steps and
 * compares the written values and the recorded trace. Appended parts follow one another, joined
 * parts share the start of the part placed last, and nothing moves until Play. The later tests
 * cover how a sequence and its parts share their fate: killing, looping, refusing a part that has
 * already started, and losing the objects that parts are linked to.
 */
#include "tween/Sequence.h"

#include <gtest/gtest.h>

#include "TweenFixture.h"

namespace {

using namespace engine;

class SequenceTest : public quarvel::testing::TweenFixture {};

TEST_F(SequenceTest, AppendsJoinsAndCallbacksRunInTimelineOrder) {
  // The squeeze of a matched three, with binary-exact times: the outer icons step apart
  // together, the middle one grows, then the outer ones slam in together.
  float left = 0, right = 0, mid = 1;
  auto s = Tweens::Sequence();
  s->Append(TweenValue(left, -25, 0.125)).Join(TweenValue(right, 25, 0.125));
  s->Append(TweenValue(mid, 1.25f, 0.25));
  s->Append(TweenValue(left, 125, 0.125)).Join(TweenValue(right, -125, 0.125));
  // The callback sits at 0.5 s, which is also the end of the timeline, so one step reaches both;
  // the trace at the end shows that the callback runs before completion.
  s->AppendCallback(Note("callback"));
  s->OnComplete(Note("complete"));
  EXPECT_DOUBLE_EQ(s->Duration(), 0.5);
  EXPECT_EQ(s->State(), TweenState::Paused);
  Step(0.125);
  EXPECT_EQ(left, 0);  // made paused: nothing moves until played
  s->Play();
  Step(0.125);
  EXPECT_FLOAT_EQ(left, -25);
  EXPECT_FLOAT_EQ(right, 25);
  EXPECT_FLOAT_EQ(mid, 1);
  Step(0.125);
  // Half of the 0.25 s growth has passed. The default ease gives 0.75 at half time, so the value
  // is 1 + 0.25 × 0.75 = 1.1875.
  EXPECT_FLOAT_EQ(mid, 1 + 0.25f * 0.75f);  // default ease at half time
  EXPECT_FLOAT_EQ(left, -25);
  Step(0.125);
  // The step before this ends the growth at 0.375 s; this one goes halfway into the last moves.
  // Left covers 0.75 of the way from −25 to 125, which is 87.5, and right mirrors it.
  Step(0.0625);
  EXPECT_FLOAT_EQ(mid, 1.25f);
  // The second moves start from where the first ones left the values.
  EXPECT_FLOAT_EQ(left, -25 + 150 * 0.75f);
  EXPECT_FLOAT_EQ(right, 25 - 150 * 0.75f);
  EXPECT_TRUE(trace.empty());
  Step(0.0625);
  EXPECT_FLOAT_EQ(left, 125);
  EXPECT_FLOAT_EQ(right, -125);
  EXPECT_EQ(trace, (std::vector<std::string>{"callback", "complete"}));
  EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(SequenceTest, OneLargeStepStillDrivesEveryPartInOrder) {
  float value = 0;
  auto s = Tweens::Sequence();
  s->Append(TweenValue(value, 10, 0.125)->OnComplete(Note("first done")));
  // The value is read when the callback runs, so the text "between at 10" proves that the first
  // part was brought to its end before the callback, and that the second part had not yet written
  // anything.
  s->AppendCallback([&] { trace.push_back("between at " + std::to_string(int(value))); });
  s->Append(TweenValue(value, 20, 0.125)->OnComplete(Note("second done")));
  s->Play();
  // This single step spans the whole 0.25 s timeline, both tweens and the callback between them.
  // The next step finds nothing left to do, so each note appears just once.
  Step(0.25);
  Step(0.25);
  EXPECT_FLOAT_EQ(value, 20);
  EXPECT_EQ(trace, (std::vector<std::string>{"first done", "between at 10", "second done"}));
}

TEST_F(SequenceTest, IntervalsDelayWhatFollowsAndJoinsStartWithTheLastPlaced) {
  float a = 0, b = 0, c = 0;
  auto s = Tweens::Sequence();
  // Timeline: a runs from 0 to 0.25 s, the gap lasts to 0.5 s, and b runs from 0.5 to 0.75 s. The
  // join below places c beside b at 0.5 s, so it adds nothing to the duration.
  s->Append(TweenValue(a, 1, 0.25)).AppendInterval(0.25).Append(TweenValue(b, 1, 0.25));
  s->Join(TweenValue(c, 1, 0.25));
  // An inserted callback has an absolute time and leaves the duration alone. 0.375 s falls inside
  // the gap, so the second step, from 0.25 to 0.5 s, passes it.
  s->InsertCallback(0.375, Note("inserted"));
  EXPECT_DOUBLE_EQ(s->Duration(), 0.75);
  s->Play();
  Step(0.25);
  Step(0.25);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(trace, (std::vector<std::string>{"inserted"}));
  Step(0.125);
  EXPECT_FLOAT_EQ(b, 0.75f);
  EXPECT_FLOAT_EQ(c, 0.75f);
}

TEST_F(SequenceTest, AZeroIntervalLetsAJoinedPartStartAfterTheOneBefore) {
  // Wait, shrink and disappear, then slide the next badge: the slide joins a 0 s interval.
  float shrink = 1, slide = 100;
  auto s = Tweens::Sequence();
  // The empty interval becomes the part placed last, at 0.25 s, and the slide starts there. Joined
  // directly to the shrink, the slide would start at 0 s and have moved by the first check.
  s->Append(TweenValue(shrink, 0, 0.25)).AppendInterval(0).Join(TweenValue(slide, 0, 0.25));
  s->Play();
  Step(0.25);
  EXPECT_EQ(shrink, 0);
  EXPECT_EQ(slide, 100);
  Step(0.25);
  EXPECT_EQ(slide, 0);
}

TEST_F(SequenceTest, KillingASequenceKillsItsParts) {
  float value = 0;
  auto part = TweenValue(value, 1, 1.0);
  part->OnKill(Note("part kill"));
  auto s = Tweens::Sequence();
  s->Append(part).OnKill(Note("sequence kill"));
  s->Play();
  Step(0.25);
  const float before = value;
  s->Kill();
  Step(0.25);
  EXPECT_EQ(value, before);
  EXPECT_EQ(part->State(), TweenState::Killed);
  // The parts are killed before the sequence reports its own kill.
  EXPECT_EQ(trace, (std::vector<std::string>{"part kill", "sequence kill"}));
}

TEST_F(SequenceTest, LoopedSequencesReplayTheirParts) {
  float value = 0;
  auto s = Tweens::Sequence();
  s->Append(TweenValue(value, 1, 0.25)->SetEase(Ease::Linear)).AppendCallback(Note("lap"));
  s->SetLoops(2);
  s->Play();
  // Each lap lasts 0.25 s. The steps reach 0.125, 0.375 and 0.625 s: halfway through lap one,
  // halfway through lap two, and past the end. The second 0.5 shows that lap two replays from 0;
  // starting from the 1 left by lap one, the value would stay at 1.
  Step(0.125);
  EXPECT_FLOAT_EQ(value, 0.5f);
  Step(0.25);
  EXPECT_FLOAT_EQ(value, 0.5f);
  EXPECT_EQ(trace, (std::vector<std::string>{"lap"}));
  Step(0.25);
  EXPECT_EQ(trace, (std::vector<std::string>{"lap", "lap"}));
  EXPECT_FALSE(s->IsActive());
}

TEST_F(SequenceTest, PartsMustBeFresh) {
  float value = 0;
  auto started = TweenValue(value, 1, 1.0);
  // One step is enough to start the tween, so the append below is refused: the part count stays 0
  // and an error is logged.
  Step(0.25);
  auto s = Tweens::Sequence();
  s->Append(started);
  EXPECT_EQ(s->PartCount(), 0u);
  EXPECT_TRUE(log().Contains(LogLevel::Error,
                             "[Tween] a sequence part must be a fresh tween (not started, not in another sequence)"));
  // The refused tween plays on by itself.
  Step(0.25);
  EXPECT_GT(value, 0.4f);
}

TEST_F(SequenceTest, ASequenceWhosePartsAllDiedWithTheirObjectsIsKilledNotCompleted) {
  const struct {
    const char* name;
    bool keepOnePart;
    double stepAfterDestroy;  // one step, past the end of the timeline or not
    std::vector<std::string> trace;
  } cases[] = {
      {"destroyed mid-play", false, 0.05, {"kill"}},
      {"destroyed, then a step past the end", false, 1.0, {"kill"}},
      {"one part still has its object", true, 1.0, {"callback", "complete", "kill"}},
  };
  for (const auto& c : cases) {
    trace.clear();
    auto& a = SceneObject::Create("A");
    auto& b = SceneObject::Create("B");
    float x = 0, y = 0;
    auto s = Tweens::Sequence();
    // Each part is linked to its own object while the sequence itself has no link, so its end
    // depends only on what becomes of its parts.
    s->Append(TweenValue(x, 1, 0.25)->SetLink(a)).Join(TweenValue(y, 1, 0.25)->SetLink(b));
    s->AppendCallback(Note("callback"));
    s->OnComplete(Note("complete")).OnKill(Note("kill"));
    s->Play();
    // Two short steps bring the 0.25 s timeline to 0.1 s, so the objects are destroyed while both
    // parts are playing.
    Step(0.05);
    Step(0.05);
    SceneObject::Destroy(&a);
    if (!c.keepOnePart) SceneObject::Destroy(&b);
    Step(c.stepAfterDestroy);
    Step(1.0);
    EXPECT_EQ(trace, c.trace) << c.name;
    EXPECT_FALSE(s->IsActive()) << c.name;
    if (c.keepOnePart) SceneObject::Destroy(&b);
  }
}

TEST_F(SequenceTest, CompletingASequenceWhosePartsAreGoneKillsIt) {
  auto& a = SceneObject::Create("A");
  float x = 0;
  auto s = Tweens::Sequence();
  s->Append(TweenValue(x, 1, 0.25)->SetLink(a)).AppendCallback(Note("callback"));
  s->OnComplete(Note("complete")).OnKill(Note("kill"));
  s->Play();
  Step(0.05);
  SceneObject::Destroy(&a);
  // A step of no length runs a frame after the destruction without moving the timeline on.
  // Complete then has no living part to finish, so neither the appended callback nor the
  // completion runs.
  Step(0.0);
  s->Complete();
  EXPECT_EQ(trace, std::vector<std::string>{"kill"});
}

}  // namespace
