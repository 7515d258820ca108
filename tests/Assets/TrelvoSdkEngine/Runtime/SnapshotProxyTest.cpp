/*
 * Drives SnapshotProxy the way the Java side does: a second thread invokes a method by name and
 * blocks, while the test thread plays the main loop and runs the queued provider work with Step().
 * Outcomes come back as text, whether answer or failure, so one comparison covers both. By
 * stopping the loop, or by holding back a disk flush, the tests also check when a blocked call
 * gives up and when it must keep waiting.
 */
#include "Runtime/SnapshotProxy.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>

#include "DiskGate.h"
#include "Runtime/TrelvoSdkSnapshotProvider.h"
#include "SdkFixture.h"

namespace {

using quarvel::testing::SdkFixture;
using TrelvoSDK::SnapshotProxy;

// Local state is one text; the snapshot is that text.
struct TextProvider final : TrelvoSDK::TrelvoSdkSnapshotProvider {
  std::string state = "{\"coins\":5}";
  // Empty means not set, so an empty answer cannot be produced this way; tests of blank snapshots
  // use whitespace instead.
  std::string built;  // overrides BuildSnapshot's answer when set
  bool fail = false;
  std::string BuildSnapshot() override {
    if (fail) throw std::runtime_error("save unreadable");
    return built.empty() ? state : built;
  }
  void ApplySnapshot(const std::string& dataJson) override { state = dataJson; }
};

class SnapshotProxyTest : public SdkFixture {
 protected:
  // Makes the test's own thread the main thread, so provider work queued from other threads waits
  // for its Step().
  SnapshotProxyTest() { EXPECT_TRUE(TrelvoSDK::EngineMainThreadDispatcher::InitializeOnMainThread()); }

  // Calls the proxy method by name from a native thread while the main loop runs; returns the
  // answer, or the failure's message prefixed with "failed: ".
  std::string CallFromNative(SnapshotProxy& proxy, const char* method, engine::JavaArgs args,
                             bool mainLoopRuns = true) {
    // The outcome is a plain string and needs no lock, because it is read only after the join.
    std::atomic<bool> done{false};
    std::string outcome;
    std::thread native([&] {
      try {
        // Describe puts text in quotes and shows a missing result as null, which is why the
        // expected answers below look like that.
        outcome = proxy.Invoke(method, args).Describe();
      } catch (const engine::JavaException& e) {
        // An exception leaving the thread function would end the whole process, so it is turned
        // into text here.
        outcome = std::string("failed: ") + e.what();
      }
      // Reached after an answer and after a caught failure alike; otherwise the loop below would
      // never stop.
      done = true;
    });
    while (mainLoopRuns && !done) Step();
    // With the main loop stopped, this returns only once the proxy's own time limit has ended the
    // call.
    native.join();
    return outcome;
  }

  std::shared_ptr<TextProvider> provider = std::make_shared<TextProvider>();
};

TEST_F(SnapshotProxyTest, TheGuardedApplyReplacesTheStateOnlyWhenTheLocalSnapshotIsExactlyTheExpectedOne) {
  SnapshotProxy proxy(provider);
  // The state holds 5 coins and the caller expects 6, so nothing is applied. The second call
  // expects 5, which matches, and the state becomes 99.
  EXPECT_EQ(CallFromNative(proxy, "tryApplySnapshot", {"{\"coins\":6}", "{\"coins\":99}"}), "false");
  EXPECT_EQ(provider->state, "{\"coins\":5}");
  EXPECT_EQ(CallFromNative(proxy, "tryApplySnapshot", {"{\"coins\":5}", "{\"coins\":99}"}), "true");
  EXPECT_EQ(provider->state, "{\"coins\":99}");
}

TEST_F(SnapshotProxyTest, MethodsRunTheProviderOnTheMainThreadAndPassItsAnswersBack) {
  SnapshotProxy proxy(provider);
  EXPECT_EQ(CallFromNative(proxy, "buildSnapshot", {}), "\"{\"coins\":5}\"");
  // TextProvider does not override migration or the data check, so these two answers come from the
  // base class: the input unchanged, and false.
  EXPECT_EQ(CallFromNative(proxy, "migrateSnapshot", {"{\"v\":0}"}), "\"{\"v\":0}\"");
  EXPECT_EQ(CallFromNative(proxy, "hasPersistableData", {"{}"}), "false");
  EXPECT_EQ(CallFromNative(proxy, "applySnapshot", {"{\"coins\":7}"}), "null");
  EXPECT_EQ(provider->state, "{\"coins\":7}");
}

TEST_F(SnapshotProxyTest, EmptySnapshotsAndProviderFailuresFailTheNativeCall) {
  SnapshotProxy proxy(provider);
  for (const char* blank : {" ", " \n\t "}) {
    provider->built = blank;
    EXPECT_EQ(CallFromNative(proxy, "buildSnapshot", {}), "failed: Snapshot provider returned an empty snapshot.");
  }
  EXPECT_EQ(CallFromNative(proxy, "migrateSnapshot", {""}), "failed: Snapshot migration returned an empty snapshot.");
  provider->fail = true;
  // The provider's own message, "save unreadable", does not reach the native caller; it gets a
  // general one.
  EXPECT_EQ(CallFromNative(proxy, "buildSnapshot", {}), "failed: Engine main-thread dispatch failed.");
}

TEST_F(SnapshotProxyTest, WithTheMainLoopPausedEveryMethodTimesOutWithItsOwnMessage) {
  // A limit of 20 ms keeps the timeouts below short, since each case has to wait it out in full.
  SnapshotProxy proxy(provider, 20);
  const struct {
    const char* method;
    engine::JavaArgs args;
    const char* message;
  } cases[] = {
      {"buildSnapshot", {}, "Engine main-thread snapshot build timed out."},
      {"migrateSnapshot", {"{}"}, "Engine main-thread snapshot migration timed out."},
      {"tryApplySnapshot", {"{\"coins\":5}", "{\"coins\":1}"}, "Engine guarded snapshot apply timed out."},
      {"applySnapshot", {"{\"coins\":1}"}, "Engine main-thread snapshot apply timed out."},
      {"hasPersistableData", {"{}"}, "Engine main-thread snapshot data check timed out."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    EXPECT_EQ(CallFromNative(proxy, c.method, c.args, /*mainLoopRuns=*/false), std::string("failed: ") + c.message);
  }
  Step();  // the main loop resumes: the abandoned work is skipped
  // Both apply calls carried 1 coin. Had either run late, after its caller was told it failed, the
  // state would no longer be 5.
  EXPECT_EQ(provider->state, "{\"coins\":5}");
}

TEST_F(SnapshotProxyTest, ABuiltSnapshotReachesTheNativeSideOnlyOnceTheFlushesBeforeItHaveRun) {
  quarvel::testing::DiskWorker worker;
  SnapshotProxy proxy(provider);
  std::atomic<bool> done{false};
  std::string outcome;
  std::thread native;
  {
    // The gate holds the flush back until the end of this block. The thread is declared outside,
    // as it has to outlive the gate to finish its call.
    quarvel::testing::DiskGate gate;  // a save's flush still outstanding
    native = std::thread([&] {
      outcome = proxy.Invoke("buildSnapshot", {}).Describe();
      done = true;
    });
    // The main loop builds the snapshot, and the native side still waits for the flush.
    for (int i = 0; i < 200; ++i) {
      // Stepping for at least 200 ms gives the build ample time to run, so a call that is still
      // open is waiting for the flush and not for the main loop.
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(done) << "handed over before the save it holds was flushed";
  }
  while (!done) Step();
  native.join();
  EXPECT_EQ(outcome, "\"{\"coins\":5}\"");
}

TEST_F(SnapshotProxyTest, ACallOnTheMainThreadRunsTheProviderAtOnce) {
  // With a limit of 0 and no Step(), queued work could not finish in time, so an answer shows that
  // the provider ran directly.
  SnapshotProxy proxy(provider, 0);
  EXPECT_EQ(proxy.BuildSnapshot(), "{\"coins\":5}");
}

}  // namespace
