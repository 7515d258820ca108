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

void BM_EventHandOverLatency(benchmark::State& state) {
  MainThread main;
  std::atomic<long> sentAt{0};  // steady-clock ticks of the event in flight
  std::atomic<bool> stop{false};
  std::atomic<int> request{0}, delivered{0};
  std::vector<double> micros;
  TrelvoSDK::TrelvoSdkEngine::OnEvent.Add(TrelvoSDK::SdkEventHandler::Lambda([&](const std::string&, const std::string&) {
    micros.push_back(std::chrono::duration<double, std::micro>(Clock::now().time_since_epoch() - Clock::duration(sentAt.load())).count());
    ++delivered;
  }));
  auto proxy = std::make_shared<TrelvoSDK::EngineEventProxy>();
  std::thread native([&] {
    int seen = 0;
    while (!stop.load()) {
      if (request.load() == seen) {
        std::this_thread::yield();
        continue;
      }
      ++seen;
      sentAt = Clock::now().time_since_epoch().count();
      proxy->Invoke("onEngineEvent", {"SdkLog", "{}"});
    }
  });
  for (auto _ : state) {
    const int target = delivered.load() + 1;
    ++request;
    while (delivered.load() < target) EngineMainThreadDispatcher::Drain();
  }
  stop = true;
  native.join();
  ReportPercentiles(state, micros);
}
BENCHMARK(BM_EventHandOverLatency)->UseRealTime();

void BM_BlockingSnapshotRoundTrip(benchmark::State& state) {
  MainThread main;
  auto proxy = std::make_shared<TrelvoSDK::SnapshotProxy>(std::make_shared<FixedProvider>());
  std::atomic<bool> stop{false};
  std::atomic<int> request{0}, done{0};
  std::vector<double> micros;  // written by the native thread, read after it joined
  std::thread native([&] {
    int seen = 0;
    while (!stop.load()) {
      if (request.load() == seen) {
        std::this_thread::yield();
        continue;
      }
      ++seen;
      const auto start = Clock::now();
      proxy->Invoke("buildSnapshot", {});
      micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
      ++done;
    }
  });
  for (auto _ : state) {
    const int target = done.load() + 1;
    ++request;
    while (done.load() < target) EngineMainThreadDispatcher::Drain();
  }
  stop = true;
  native.join();
  ReportPercentiles(state, micros);
}
BENCHMARK(BM_BlockingSnapshotRoundTrip)->UseRealTime();

}  // namespace
