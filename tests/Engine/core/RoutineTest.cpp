/*
 * Tests how routines started on a component wait, go on and end. The coroutines add words to a
 * trace they hold by reference, so its contents show which waits are over after a given number of
 * steps. A routine runs at once up to its first wait and from then on only within the frames that
 * a test steps. Stopping it or deactivating its object ends it for good.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "core/Routine.h"
#include "core/SceneObject.h"

namespace {

using namespace engine;

// Needs no behaviour of its own; routines just need a component to run on.
class Host : public Component {};

class FlagRequest final : public Request {
 public:
  bool done = false;
  bool IsDone() const override { return done; }
};

// The log is held by reference across the wait, so it must outlive the routine.
Routine WaitGame(std::vector<std::string>& log, double seconds) {
  log.push_back("start");
  co_await WaitSeconds{seconds};
  log.push_back("game");
}

Routine WaitReal(std::vector<std::string>& log, double seconds) {
  co_await WaitSecondsRealtime{seconds};
  log.push_back("real");
}

class Routines : public quarvel::testing::EngineFixture {
 protected:
  Host& host = SceneObject::Create("host").AddComponent<Host>();
  std::vector<std::string> trace;
};

TEST_F(Routines, RunUntilTheFirstWaitAtOnce) {
  host.StartRoutine(WaitGame(trace, 1.0));
  EXPECT_EQ(trace, (std::vector<std::string>{"start"}));
}

TEST_F(Routines, TimeScaleZeroStopsGameTimeWaitsButNotRealTimeWaits) {
  Time::SetTimeScale(0);
  host.StartRoutine(WaitGame(trace, 0.5));
  host.StartRoutine(WaitReal(trace, 0.5));
  // Two seconds of frames pass, but at scale 0 game time stands still, so only the real-time wait
  // ends.
  StepFor(2.0);
  EXPECT_EQ(trace, (std::vector<std::string>{"start", "real"}));
  Time::SetTimeScale(1);
  // Game time reaches 0.45, short of the 0.5 waited for; the next 0.1 takes it past the end.
  StepFor(0.45);
  EXPECT_EQ(trace.size(), 2u);
  StepFor(0.1);
  EXPECT_EQ(trace, (std::vector<std::string>{"start", "real", "game"}));
}

// After two frames game time is 0.2, below 0.25. The third brings it to 0.3 and resumes the
// routine, as nothing resumes between frames.
TEST_F(Routines, GameTimeWaitResumesInTheFirstFrameAtOrPastItsEnd) {
  host.StartRoutine(WaitGame(trace, 0.25));
  Step(0.1);
  Step(0.1);
  EXPECT_EQ(trace.size(), 1u);
  Step(0.1);
  EXPECT_EQ(trace.back(), "game");
}

// The request is taken by value, so the coroutine shares its ownership while it waits.
Routine WaitRequest(std::vector<std::string>& log, std::shared_ptr<const Request> r) {
  co_await WaitFor{r};
  log.push_back("request");
  co_await NextFrame{};
  log.push_back("next");
}

Routine WaitFlag(std::vector<std::string>& log, const bool& flag) {
  co_await WaitUntil{[&flag] { return flag; }};
  log.push_back("flag");
}

TEST_F(Routines, WaitForARequestAndTheNextFrame) {
  auto request = std::make_shared<FlagRequest>();
  host.StartRoutine(WaitRequest(trace, request));
  Step();
  Step();
  EXPECT_TRUE(trace.empty());
  request->done = true;
  Step();
  EXPECT_EQ(trace, (std::vector<std::string>{"request"}));
  // The routine resumed in the frame before, and its NextFrame wait needs one more frame.
  Step();
  EXPECT_EQ(trace, (std::vector<std::string>{"request", "next"}));
}

TEST_F(Routines, WaitUntilAConditionHolds) {
  bool flag = false;
  host.StartRoutine(WaitFlag(trace, flag));
  Step();
  EXPECT_TRUE(trace.empty());
  flag = true;
  Step();
  EXPECT_EQ(trace, (std::vector<std::string>{"flag"}));
}

TEST_F(Routines, StopAllAndDeactivationEndRoutines) {
  host.StartRoutine(WaitGame(trace, 0.1));
  host.StopAllRoutines();
  StepFor(1.0);
  EXPECT_EQ(trace, (std::vector<std::string>{"start"}));

  trace.clear();
  host.StartRoutine(WaitGame(trace, 0.1));
  host.Owner().SetActive(false);
  // Switching the object on again does not revive the routine, even with no frame in between.
  host.Owner().SetActive(true);
  StepFor(1.0);
  EXPECT_EQ(trace, (std::vector<std::string>{"start"}));

  trace.clear();
  const RoutineHandle h = host.StartRoutine(WaitGame(trace, 0.1));
  // Only the routine named by the handle stops; this one on the same host reaches its end.
  host.StartRoutine(WaitReal(trace, 0.1));
  host.StopRoutine(h);
  StepFor(1.0);
  EXPECT_EQ(trace, (std::vector<std::string>{"start", "real"}));
}

Routine StopsItself(Host& host, std::vector<std::string>& log) {
  // Moves the rest into a later frame, so the stop arrives while the runtime is resuming this very
  // routine.
  co_await NextFrame{};
  host.StopAllRoutines();
  log.push_back("after stop");  // runs: a routine ends at its next wait
  co_await NextFrame{};
  log.push_back("never");
}

TEST_F(Routines, ARoutineThatStopsItselfEndsAtItsNextWait) {
  host.StartRoutine(StopsItself(host, trace));
  StepFor(0.2);
  EXPECT_EQ(trace, (std::vector<std::string>{"after stop"}));
}

TEST_F(Routines, InactiveComponentCannotStartARoutine) {
  host.Owner().SetActive(false);
  host.StartRoutine(WaitGame(trace, 0.1));
  // The routine is refused before its body runs, so even the word written ahead of the first wait
  // is missing.
  EXPECT_TRUE(trace.empty());
  EXPECT_EQ(log().Lines(LogLevel::Error).size(), 1u);
}

}  // namespace
