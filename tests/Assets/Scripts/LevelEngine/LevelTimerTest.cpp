/*
 * Checks the level countdown through its remaining time, the text it shows and its end callback.
 * Tests start the timer with InitAndStart and advance it frame by frame, mostly with RunDownTo,
 * which stops on the first frame at or below a given time. Time limits are picked a little to
 * either side of a whole second, since a frame rarely lands exactly on one.
 */
#include "LevelEngine/LevelTimer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../LevelFixture.h"

namespace quarvel {
namespace {

class LevelTimerTest : public testing::LevelFixture {
 protected:
  LevelTimerTest() { MakeLevel(3); }
  const std::string& Text() const { return uiTimer->timer->Text(); }
  // Frames of 1/60 s until the remaining time is at most seconds.
  void RunDownTo(float seconds) {
    while (timer->RemainingTime() > seconds) Step();
  }
};

TEST_F(LevelTimerTest, SixtySecondsShowOneMinuteUntilFiftyNineAreLeft) {
  int ends = 0;
  // The text rounds up to whole seconds: 59.02 still shows 1:00, 58.99 shows 0:59 and 0.98 shows
  // 0:01.
  timer->InitAndStart([&] { ++ends; }, 60);
  EXPECT_EQ(Text(), "1:00");
  RunDownTo(59.02f);
  EXPECT_EQ(Text(), "1:00");
  RunDownTo(58.99f);
  EXPECT_EQ(Text(), "0:59");
  RunDownTo(0.98f);
  EXPECT_EQ(Text(), "0:01") << "the last second";
  EXPECT_EQ(ends, 0);
  RunDownTo(0.0f);
  EXPECT_EQ(Text(), "0:00");
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(timer->IsRunning());
  EXPECT_EQ(timer->RemainingTime(), 0.0f);
  StepFor(1.0);
  EXPECT_EQ(ends, 1) << "the end callback runs once";
}

TEST_F(LevelTimerTest, TheTextIsRefreshedOnlyWhenTheSecondChanges) {
  timer->InitAndStart(nullptr, 10);
  Step();
  // The foreign text serves as a marker: it survives as long as the timer does not write, down to
  // just above 9 s.
  uiTimer->timer->SetText("untouched");
  RunDownTo(9.05f);
  EXPECT_EQ(Text(), "untouched");
  RunDownTo(8.99f);
  EXPECT_EQ(Text(), "0:09");
}

TEST_F(LevelTimerTest, TheEndCallbackSeesTheTimeBeforeItIsZeroed) {
  float seen = -1;
  // 0.01 s is shorter than one frame of 1/60 s, so a single Step ends the countdown.
  timer->InitAndStart([&] { seen = timer->RemainingTime(); }, 0.01f);
  Step();
  EXPECT_FLOAT_EQ(seen, 0.01f);
  EXPECT_EQ(timer->RemainingTime(), 0.0f);
}

TEST_F(LevelTimerTest, AnEndCallbackCanRestartTheTimer) {
  // As the paid continue does: the time-out's own chain starts a new countdown. The running
  // callback's captures must outlive its replacement, and the new time must stand.
  int firstEnds = 0, secondEnds = 0;
  auto label = std::make_shared<std::string>("first");
  std::string seen;
  timer->InitAndStart(
      [&, label] {
        ++firstEnds;
        timer->InitAndStart([&] { ++secondEnds; }, 5);
        // Read after the restart on purpose: label belongs to the running callback, so it is valid
        // here only if the timer keeps that callback alive.
        seen = *label;
      },
      0.01f);
  Step();
  EXPECT_EQ(seen, "first");
  EXPECT_TRUE(timer->IsRunning());
  EXPECT_FLOAT_EQ(timer->RemainingTime(), 5.0f);
  EXPECT_EQ(Text(), "0:05");
  RunDownTo(0.0f);
  EXPECT_EQ(firstEnds, 1);
  EXPECT_EQ(secondEnds, 1);
  EXPECT_EQ(Text(), "0:00");
}

TEST_F(LevelTimerTest, PauseAndResume) {
  timer->Pause();
  EXPECT_FALSE(timer->IsPaused()) << "pausing a stopped timer does nothing";
  timer->InitAndStart(nullptr, 30);
  timer->Pause();
  EXPECT_TRUE(timer->IsPaused());
  StepFor(5);
  EXPECT_FLOAT_EQ(timer->RemainingTime(), 30.0f);
  timer->Resume();
  EXPECT_FALSE(timer->IsPaused());
  StepFor(1);
  // The tolerance of 0.02 allows for about one frame of 1/60 s.
  EXPECT_NEAR(timer->RemainingTime(), 29.0f, 0.02f);
  timer->Stop();
  EXPECT_FALSE(timer->IsRunning());
  StepFor(1);
  EXPECT_NEAR(timer->RemainingTime(), 29.0f, 0.02f);
  timer->Resume();
  EXPECT_FALSE(timer->IsRunning()) << "resume does not restart a stopped timer";
}

TEST_F(LevelTimerTest, CountsScaledTime) {
  timer->InitAndStart(nullptr, 30);
  engine::Time::SetTimeScale(0.5f);
  StepFor(2);
  // The scale is static, so it is put back before the check can end the test. Two seconds at half
  // speed take 1 s off the 30.
  engine::Time::SetTimeScale(1.0f);
  EXPECT_NEAR(timer->RemainingTime(), 29.0f, 0.02f);
}

}  // namespace
}  // namespace quarvel
