// The SDK layer's hand-overs from a native thread to the main thread:
//   - event latency: a native thread sends an event through the event proxy, the main thread
//     drains and the handler runs; reported as median and p99 in microseconds;
//   - blocking snapshot round trip: a native thread calls buildSnapshot on the snapshot proxy and
//     waits while the main thread runs the provider.
// The main thread drains in a tight loop here; in the game it drains once a frame, which adds up
// to one frame time to every figure.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "Runtime/EngineEventProxy.h"
#include "Runtime/EngineMainThreadDispatcher.h"
#include "Runtime/SnapshotProxy.h"
#include "Runtime/TrelvoSdkEngine.h"
#include "Runtime/TrelvoSdkSnapshotProvider.h"
#include "core/Runtime.h"

namespace {

using Clock = std::chrono::steady_clock;
using TrelvoSDK::EngineMainThreadDispatcher;

struct FixedProvider final : TrelvoSDK::TrelvoSdkSnapshotProvider {
  std::string BuildSnapshot() override { return R"({"schemaVersion":1,"save":{"coins":120}})"; }
  void ApplySnapshot(const std::string&) override {}
};

// A runtime and a dispatcher recorded on this thread, for one benchmark run.
struct MainThread {
  MainThread() : runtime(std::make_unique<engine::ManualClock>()) {
    EngineMainThreadDispatcher::ResetForTests();
    EngineMainThreadDispatcher::InitializeOnMainThread();
  }
  ~MainThread() {
    TrelvoSDK::TrelvoSdkEngine::ResetForTests();
    EngineMainThreadDispatcher::ResetForTests();
  }
  engine::Runtime runtime;
};

void ReportPercentiles(benchmark::State& state, std::vector<double>& micros) {
  if (micros.empty()) return;
  std::sort(micros.begin(), micros.end());
  state.counters["median_us"] = micros[micros.size() / 2];
  state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}

// A native thread that makes one call each time the main thread asks, while the main thread
// drains the dispatcher until the call's work has reached it.
class NativeCaller {
 public:
  explicit NativeCaller(std::function<void()> call)
      : thread_([this, call = std::move(call)] {
          int seen = 0;
          while (!stop_.load()) {
            if (requested_.load() == seen) {
              std::this_thread::yield();
              continue;
            }
            ++seen;
            call();
          }
        }) {}
  ~NativeCaller() {
    stop_ = true;
    thread_.join();
  }
  // One call; returns once done() has moved past its value before the call.
  void CallAndDrain(const std::atomic<int>& done) {
    const int target = done.load() + 1;
    ++requested_;
    while (done.load() < target) EngineMainThreadDispatcher::Drain();
  }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<int> requested_{0};
  std::thread thread_;
};

void BM_EventHandOverLatency(benchmark::State& state) {
  MainThread main;
  std::atomic<long> sentAt{0};  // steady-clock ticks of the event in flight
  std::atomic<int> delivered{0};
  std::vector<double> micros;  // main thread only
  TrelvoSDK::TrelvoSdkEngine::OnEvent.Add(
      TrelvoSDK::SdkEventHandler::Lambda([&](const std::string&, const std::string&) {
        micros.push_back(
            std::chrono::duration<double, std::micro>(Clock::now().time_since_epoch() - Clock::duration(sentAt.load()))
                .count());
        ++delivered;
      }));
  auto proxy = std::make_shared<TrelvoSDK::EngineEventProxy>();
  {
    NativeCaller native([&] {
      sentAt = Clock::now().time_since_epoch().count();
      proxy->Invoke("onEngineEvent", {"SdkLog", "{}"});
    });
    for (auto _ : state) native.CallAndDrain(delivered);
  }
  ReportPercentiles(state, micros);
}
BENCHMARK(BM_EventHandOverLatency)->UseRealTime();

void BM_BlockingSnapshotRoundTrip(benchmark::State& state) {
  MainThread main;
  auto proxy = std::make_shared<TrelvoSDK::SnapshotProxy>(std::make_shared<FixedProvider>());
  std::atomic<int> done{0};
  std::vector<double> micros;  // written by the native thread, read after it has ended
  {
    NativeCaller native([&] {
      const auto start = Clock::now();
      proxy->Invoke("buildSnapshot", {});
      micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
      ++done;
    });
    for (auto _ : state) native.CallAndDrain(done);
  }
  ReportPercentiles(state, micros);
}
BENCHMARK(BM_BlockingSnapshotRoundTrip)->UseRealTime();

}  // namespace
