/*
 * Checks a job queue with static entry points both without a worker, where jobs run inside the
 * Queue call, and with one, where they run on its thread. Jobs return whether their write was
 * kept, and the answer given to WhenQueuedDone callbacks sums up the results of jobs queued under
 * a file name. With a worker, callbacks wait for DeliverFinished, Flush or Stop on the test's
 * thread, while a watch from WatchQueued can be waited on directly, also from another thread.
 */
#include "core/DiskSync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "DiskGate.h"

namespace quarvel::testing {
namespace {

using engine::DiskSync;
using namespace std::chrono_literals;

// Waits (on the test's thread) until every job queued so far has run.
void Drain() { ASSERT_TRUE(DiskSync::WatchQueued()->Wait(30s).has_value()); }

TEST(DiskSyncTest, WithoutTheWorkerJobsRunAtOnceAndAnswersComeAtOnce) {
  bool ran = false;
  DiskSync::Queue([&] { return ran = true; }, "file");
  EXPECT_TRUE(ran);
  std::vector<bool> answers;
  DiskSync::WhenQueuedDone([&](bool kept) { answers.push_back(kept); });
  EXPECT_EQ(answers, std::vector<bool>{true});
  EXPECT_EQ(DiskSync::WatchQueued()->Wait(0ms), std::optional<bool>(true));
}

TEST(DiskSyncTest, AnAnswerWaitsForTheJobsQueuedBeforeItAndComesFromTheMainThreadsDelivery) {
  DiskWorker worker;
  std::vector<std::string> events;
  std::mutex eventsMutex;
  auto record = [&](std::string event) {
    std::lock_guard lock(eventsMutex);
    events.push_back(std::move(event));
  };
  {
    // Holding the worker until the end of this scope fixes the order of queueing before the first
    // job can run.
    DiskGate gate;
    DiskSync::Queue(
        [&] {
          record("flushed");
          return true;
        },
        "save");
    DiskSync::WhenQueuedDone([&](bool kept) { record(kept ? "acknowledged" : "refused"); });
    // Queued after the answer was asked for: not waited for, and run after it.
    DiskSync::Queue([&] {
      record("later");
      return true;
    });
    DiskSync::DeliverFinished();
    EXPECT_TRUE(events.empty()) << "nothing may run or answer while the worker is held";
    EXPECT_FALSE(DiskSync::WatchQueued()->Wait(20ms).has_value());
  }
  // Waiting on a watch lets both jobs run but delivers no callback, so the answer is still absent
  // below.
  Drain();
  {
    std::lock_guard lock(eventsMutex);
    EXPECT_EQ(events, (std::vector<std::string>{"flushed", "later"})) << "answers wait for the main thread";
  }
  DiskSync::DeliverFinished();
  EXPECT_EQ(events, (std::vector<std::string>{"flushed", "later", "acknowledged"}));
}

TEST(DiskSyncTest, AFailedFlushOfAFileRefusesEveryAnswerUntilTheFileIsFlushedAgain) {
  DiskWorker worker;
  std::vector<bool> answers;
  auto ask = [&] { DiskSync::WhenQueuedDone([&](bool kept) { answers.push_back(kept); }); };

  DiskSync::Queue([] { return false; }, "save");
  ask();
  // A cache that fails to write only logs; it refuses nothing.
  DiskSync::Queue([] { return false; });
  DiskSync::Flush();
  ask();  // nothing outstanding, but the save's last flush failed
  EXPECT_EQ(DiskSync::WatchQueued()->Wait(0ms), std::optional<bool>(false));

  DiskSync::Queue([] { return true; }, "save");
  ask();
  DiskSync::Flush();
  // The first answer reports the failed save, the second the same failure with no new job for the
  // file, and the third the later success.
  EXPECT_EQ(answers, (std::vector<bool>{false, false, true}));
}

TEST(DiskSyncTest, AWatchOnAnotherThreadEndsWhenItsJobsHaveRun) {
  DiskWorker worker;
  std::optional<bool> seen;
  {
    DiskGate gate;
    DiskSync::Queue([] { return true; }, "save");
    auto watch = DiskSync::WatchQueued();
    EXPECT_FALSE(watch->Wait(10ms).has_value()) << "timed out while held";
    // seen is written on the waiter thread and read only after join, so it needs no lock.
    std::thread waiter([&] { seen = watch->Wait(30s); });
    gate.Open();
    waiter.join();
  }
  EXPECT_EQ(seen, std::optional<bool>(true));
}

TEST(DiskSyncTest, StopRunsEveryQueuedJobAndDeliversWhatWaits) {
  std::atomic<int> ran{0};
  bool answered = false;
  DiskSync::Start();
  for (int i = 0; i < 50; ++i)
    DiskSync::Queue([&] {
      ++ran;
      return true;
    });
  DiskSync::WhenQueuedDone([&](bool kept) { answered = kept; });
  // No DeliverFinished or Flush is called here, so Stop itself has to run the jobs and hand over
  // the answer.
  DiskSync::Stop();
  EXPECT_EQ(ran.load(), 50);
  EXPECT_TRUE(answered);
  EXPECT_FALSE(DiskSync::Started());
  // Inline again.
  bool inlineRan = false;
  DiskSync::Queue([&] { return inlineRan = true; });
  EXPECT_TRUE(inlineRan);
}

}  // namespace
}  // namespace quarvel::testing
