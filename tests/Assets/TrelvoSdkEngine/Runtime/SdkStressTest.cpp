// Several native threads send thousands of events and snapshot calls while the main thread
// drains, with one pause of the main loop longer than the blocking limit.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "Runtime/EngineEventProxy.h"
#include "Runtime/SnapshotProxy.h"
#include "Runtime/TrelvoSdkSnapshotProvider.h"
#include "SdkFixture.h"

namespace {

using TrelvoSDK::TrelvoSdkEngine;

struct CountingProvider final : TrelvoSDK::TrelvoSdkSnapshotProvider {
  int builds = 0;  // main thread only
  std::string BuildSnapshot() override {
    ++builds;
    return "{\"n\":" + std::to_string(builds) + "}";
  }
  void ApplySnapshot(const std::string&) override {}
};

using SdkStressTest = quarvel::testing::SdkFixture;

TEST_F(SdkStressTest, EveryEventArrivesOnceInOrderPerSenderAndNoSnapshotCallHangsAcrossAPause) {
  constexpr int Senders = 4;
  constexpr int EventsPerSender = 3000;
  constexpr int SnapshotEvery = 40;
  constexpr int LimitMs = 100;
  ASSERT_TRUE(TrelvoSDK::EngineMainThreadDispatcher::InitializeOnMainThread());

  std::map<int, std::vector<int>> arrived;  // main thread only
  TrelvoSdkEngine::OnEvent.Add(TrelvoSDK::SdkEventHandler::Lambda([&](const std::string&, const std::string& payload) {
    const auto colon = payload.find(':');
    arrived[std::stoi(payload.substr(0, colon))].push_back(std::stoi(payload.substr(colon + 1)));
  }));
  auto provider = std::make_shared<CountingProvider>();
  auto events = std::make_shared<TrelvoSDK::EngineEventProxy>();
  auto snapshots = std::make_shared<TrelvoSDK::SnapshotProxy>(provider, LimitMs);

  // Every sender waits at its halfway point until the pause begins, so that the pause always
  // falls on calls still to come, however the threads happen to be scheduled.
  std::atomic<int> halfway{0}, finished{0}, answered{0}, timedOut{0};
  std::atomic<bool> pauseBegun{false};
  std::vector<std::thread> senders;
  for (int s = 0; s < Senders; ++s) {
    senders.emplace_back([&, s] {
      for (int i = 0; i < EventsPerSender; ++i) {
        if (i == EventsPerSender / 2) {
          ++halfway;
          while (!pauseBegun.load()) std::this_thread::yield();
        }
        events->Invoke("onEngineEvent", {"SdkLog", std::to_string(s) + ":" + std::to_string(i)});
        if (i % SnapshotEvery != 0) continue;
        try {
          if (i % (2 * SnapshotEvery) == 0)
            snapshots->Invoke("buildSnapshot", {});
          else
            snapshots->Invoke("tryApplySnapshot", {"{}", "{}"});
          ++answered;
        } catch (const engine::JavaException&) {
          ++timedOut;
        }
      }
      ++finished;
    });
  }

  bool paused = false;
  while (finished.load() < Senders) {
    if (!paused && halfway.load() == Senders) {
      paused = true;  // the application in the background: no frames for four times the limit
      pauseBegun = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(4 * LimitMs));
    }
    Step();
  }
  for (auto& t : senders) t.join();
  Step();

  const int calls = Senders * ((EventsPerSender + SnapshotEvery - 1) / SnapshotEvery);
  EXPECT_EQ(answered.load() + timedOut.load(), calls);
  EXPECT_GT(timedOut.load(), 0);
  EXPECT_LE(provider->builds, calls);
  ASSERT_EQ(arrived.size(), static_cast<std::size_t>(Senders));
  for (const auto& [sender, sequence] : arrived) {
    ASSERT_EQ(sequence.size(), static_cast<std::size_t>(EventsPerSender)) << sender;
    for (int i = 0; i < EventsPerSender; ++i) ASSERT_EQ(sequence[i], i) << "sender " << sender;
  }
}

}  // namespace
