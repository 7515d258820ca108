/*
 * Checks how work from native threads reaches the engine's main thread. Enqueue leaves an item for
 * the next frame and returns, while TryEnqueueBlocking waits for the item to run, up to a limit,
 * and reports the outcome. Both depend on InitializeOnMainThread having been called, and the tests
 * also cover the states before it, after the driver is destroyed and after CloseAtQuit. Frames run
 * only when a test calls Step, so a test decides exactly when the queue is drained.
 */
#include "Runtime/EngineMainThreadDispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "Runtime/DispatcherDriver.h"
#include "SdkFixture.h"
#include "core/SceneObject.h"

namespace {

using quarvel::testing::SdkFixture;
using TrelvoSDK::EngineMainThreadDispatcher;
using TrelvoSDK::MainThreadDispatchError;

class DispatcherTest : public SdkFixture {
 protected:
  // Steps frames until done is set, as the main loop would while a native thread waits.
  void StepUntil(const std::atomic<bool>& done) {
    // Only the worker ends this loop, so it must set done once it has finished. The frames stepped
    // here are what lets a blocked worker go on.
    while (!done.load()) {
      Step();
      std::this_thread::yield();
    }
  }
};

TEST_F(DispatcherTest, InitialisingCreatesOneDriverThatSurvivesSceneChanges) {
  ASSERT_TRUE(EngineMainThreadDispatcher::InitializeOnMainThread());
  // Repeating the call is allowed and succeeds, but it must not add a second driver, as the count
  // below checks.
  ASSERT_TRUE(EngineMainThreadDispatcher::InitializeOnMainThread());
  const auto drivers = runtime().FindComponents<TrelvoSDK::DispatcherDriver>(true);
  ASSERT_EQ(drivers.size(), 1u);
  EXPECT_EQ(drivers[0]->Owner().Name(), "TrelvoSdkDispatcher");
  EXPECT_TRUE(drivers[0]->Owner().IsKeptAcrossScenes());
  EXPECT_TRUE(EngineMainThreadDispatcher::IsMainThread());
}

TEST_F(DispatcherTest, AnotherThreadCannotBecomeTheMainThread) {
  ASSERT_TRUE(EngineMainThreadDispatcher::InitializeOnMainThread());
  // Starts as true so that the false expected below can only come from the refused call.
  bool accepted = true;
  OnNativeThread([&] {
    accepted = EngineMainThreadDispatcher::InitializeOnMainThread();
    EngineMainThreadDispatcher::EnsureExists();
  });
  EXPECT_FALSE(accepted);
  EXPECT_TRUE(EngineMainThreadDispatcher::IsMainThread());
  EXPECT_TRUE(
      log().Contains(engine::LogLevel::Error, "[TrelvoSDK] dispatcher initialization requires Engine main thread."));
}

TEST_F(DispatcherTest, EnqueueBeforeInitialisationDropsTheItemWithAStandardErrorLine) {
  bool ran = false;
  ::testing::internal::CaptureStderr();
  OnNativeThread([&] { EngineMainThreadDispatcher::Enqueue([&] { ran = true; }); });
  const std::string err = ::testing::internal::GetCapturedStderr();
  // This message goes to standard error, and the whole captured text is compared, so it must
  // appear exactly once.
  EXPECT_EQ(err,
            "[TrelvoSDK] dispatcher is not initialized; initialize TrelvoSdkEngine on Engine main thread before "
            "callbacks.\n");
  ASSERT_TRUE(EngineMainThreadDispatcher::InitializeOnMainThread());
  // A frame after the late initialisation shows that the early item was dropped, not kept for
  // later.
  Step();
  EXPECT_FALSE(ran);
}

TEST_F(DispatcherTest, ADestroyedDriverStopsQueuingUntilTheNextInitialisation) {
  ASSERT_TRUE(EngineMainThreadDispatcher::InitializeOnMainThread());
  engine::SceneObject::Destroy(&runtime().FindComponent<TrelvoSDK::DispatcherDriver>()->Owner());
  // Gives the destruction a frame to take effect before the worker tries to queue.
  Step();
  std::string failure;
  OnNativeThread([&] {
    // Caught on the worker itself, because an exception that leaves a thread's function ends the
    // process. Only the message is carried out for the check.
    try {
      EngineMainThreadDispatcher::TryEnqueueBlocking([] {}, 1000);
    } catch (const std::runtime_error& e) {
      failure = e.what();
    }
  });
  EXPECT_EQ(failure, "TrelvoSDK dispatcher is not initialized on Engine main thread.");

  ASSERT_TRUE(EngineMainThreadDispatcher::InitializeOnMainThread());
  bool ran = false;
  OnNativeThread([&] { EngineMainThreadDispatcher::Enqueue([&] { ran = true; }); });
  Step();
  EXPECT_TRUE(ran);
}

TEST_F(DispatcherTest, ItemsFromAWorkerRunInQueuingOrderWithinOneFrameIncludingOnesQueuedMeanwhile) {
  ASSERT_TRUE(EngineMainThreadDispatcher::InitializeOnMainThread());
  std::vector<int> order;
  std::vector<bool> onMain;
  // Needs no lock although the items come from another thread, because they all run on the main
  // thread during Step.
  auto record = [&](int n) {
    order.push_back(n);
    onMain.push_back(EngineMainThreadDispatcher::IsMainThread());
  };
  OnNativeThread([&] {
    EngineMainThreadDispatcher::Enqueue([&] { record(1); });
    EngineMainThreadDispatcher::Enqueue([&] {
      record(2);
      // Queued while the queue is being drained and after 3 is already in it, so it runs last but
      // still within the same frame.
      EngineMainThreadDispatcher::Enqueue([&] { record(4); });
    });
    EngineMainThreadDispatcher::Enqueue([&] { record(3); });
  });
  // The worker has finished by now, yet nothing has run: Enqueue never runs an item on the thread
  // that queues it.
  EXPECT_TRUE(order.empty());
  Step();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(onMain, (std::vector<bool>{true, true, true, true}));
}

TEST_F(DispatcherTest, AFailingQueuedItemIsLoggedAndTheDrainGoesOn) {
  ASSERT_TRUE(EngineMainThreadDispatcher::InitializeOnMainThread());
  bool after = false;
  // The exception must end with its own item. If it left the drain, the item behind it would not
  // run and Step would throw.
  EngineMainThreadDispatcher::Enqueue([] { throw std::runtime_error("boom"); });
  EngineMainThreadDispatcher::Enqueue([&] { after = true; });
  Step();
  EXPECT_TRUE(after);
  EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "[TrelvoSDK] dispatch error: boom"));
}

TEST_F(DispatcherTest, BlockingWithNothingToRunOrOnTheMainThreadNeverWaits) {
  ASSERT_TRUE(EngineMainThreadDispatcher::InitializeOnMainThread());
  std::vector<std::string> order;
  EngineMainThreadDispatcher::Enqueue([&] { order.push_back("queued"); });
  // With nothing to run there is nothing to wait for, so this counts as success even with a limit
  // of 0.
  EXPECT_TRUE(EngineMainThreadDispatcher::TryEnqueueBlocking(nullptr, 0));
  // On the main thread the work runs on the spot, ahead of the item queued before it. Waiting here
  // would block the very thread that drains the queue.
  EXPECT_TRUE(EngineMainThreadDispatcher::TryEnqueueBlocking([&] { order.push_back("blocking"); }, 0));
  EXPECT_EQ(order, (std::vector<std::string>{"blocking"}));
  // Run directly, the work throws its own exception type to the caller. From a worker it arrives
  // wrapped in a MainThreadDispatchError, as the next test shows.
  EXPECT_THROW(EngineMainThreadDispatcher::TryEnqueueBlocking([] { throw std::logic_error("own"); }, 0),
               std::logic_error);
  Step();
  EXPECT_EQ(order, (std::vector<std::string>{"blocking", "queued"}));
}

TEST_F(DispatcherTest, BlockingFromAWorkerWaitsForTheMainThreadAndCarriesFailures) {
  ASSERT_TRUE(EngineMainThreadDispatcher::InitializeOnMainThread());
  std::atomic<bool> done{false};
  bool ranOnMain = false;
  bool returned = false;
  std::string outer, inner;
  // Uses a thread of its own because the main thread has to keep stepping frames while the worker
  // is blocked.
  std::thread worker([&] {
    returned = EngineMainThreadDispatcher::TryEnqueueBlocking(
        [&] { ranOnMain = EngineMainThreadDispatcher::IsMainThread(); }, 5000);
    try {
      EngineMainThreadDispatcher::TryEnqueueBlocking([] { throw std::runtime_error("provider broke"); }, 5000);
    } catch (const MainThreadDispatchError& e) {
      // The outer message is fixed, and the text of the original failure is found only in
      // InnerMessage.
      outer = e.what();
      inner = e.InnerMessage();
    }
    done = true;
  });
  // Must come before join: joining first would stop the frames that the worker is waiting for.
  StepUntil(done);
  worker.join();
  EXPECT_TRUE(returned);
  EXPECT_TRUE(ranOnMain);
  EXPECT_EQ(outer, "Engine main-thread dispatch failed.");
  EXPECT_EQ(inner, "provider broke");
}

// The limit is the caller's (the proxies pass MainThreadDispatchTimeoutMs, 10 s); a short one
// shows the same path without the wait.
TEST_F(DispatcherTest, BlockingWithTheMainLoopStoppedTimesOutAtTheLimitAndTheItemIsSkippedOnResume) {
  ASSERT_TRUE(EngineMainThreadDispatcher::InitializeOnMainThread());
  constexpr int limitMs = 40;
  std::atomic<bool> ran{false};
  bool returned = true;
  const auto started = std::chrono::steady_clock::now();
  // The main thread waits here for the worker and steps no frame, which is what a stopped main
  // loop looks like to the worker.
  OnNativeThread([&] { returned = EngineMainThreadDispatcher::TryEnqueueBlocking([&] { ran = true; }, limitMs); });
  const auto waited = std::chrono::steady_clock::now() - started;
  EXPECT_FALSE(returned);
  EXPECT_GE(waited, std::chrono::milliseconds(limitMs));
  EXPECT_TRUE(log().Contains(engine::LogLevel::Warning,
                             "[TrelvoSDK] main-thread dispatch timed out after 40ms (the engine main loop is probably "
                             "paused); the queued work is discarded on resume"));
  // The caller has already been told that the work did not run, so the resumed loop must not run
  // it after all.
  Step();
  EXPECT_FALSE(ran);
}

// At quit the main loop runs no more frames: what was queued runs once more, and from then on a
// native thread's hand-over fails at once instead of waiting out its limit, and events are dropped
// without a word (a normal quit is quiet). Initialising again opens the dispatcher.
TEST_F(DispatcherTest, ClosingAtQuitRunsWhatIsQueuedAndRefusesWhatComesLater) {
  ASSERT_TRUE(EngineMainThreadDispatcher::InitializeOnMainThread());
  bool queuedRan = false;
  OnNativeThread([&] { EngineMainThreadDispatcher::Enqueue([&] { queuedRan = true; }); });
  // No frame is stepped between queuing and closing, so it is the close itself that runs the
  // waiting item.
  EngineMainThreadDispatcher::CloseAtQuit();
  EXPECT_TRUE(queuedRan);

  std::string refused;
  bool lateRan = false;
  ::testing::internal::CaptureStderr();
  OnNativeThread([&] {
    EngineMainThreadDispatcher::Enqueue([&] { lateRan = true; });
    try {
      // A limit of 10 s that is not waited out: the closed dispatcher throws at once, where a
      // stopped loop would lead to a timeout and false.
      EngineMainThreadDispatcher::TryEnqueueBlocking([&] { lateRan = true; }, 10000);
    } catch (const std::runtime_error& e) {
      refused = e.what();
    }
  });
  // Differs from the state before initialisation, where a dropped item writes an error line.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(refused, "TrelvoSDK dispatcher is closed: the engine's main loop has ended.") << "refused, not waited for";
  Step();
  EXPECT_FALSE(lateRan);

  ASSERT_TRUE(EngineMainThreadDispatcher::InitializeOnMainThread());
  // lateRan was just seen to be false, so it can turn true only through an item run after the
  // dispatcher was opened again.
  OnNativeThread([&] { EngineMainThreadDispatcher::Enqueue([&] { lateRan = true; }); });
  Step();
  EXPECT_TRUE(lateRan);
}

}  // namespace
