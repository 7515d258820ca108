#pragma once
// The real SDK layer over the local stand-in, headless: a private Java registry holding the
// stand-in's classes, a temporary persistent folder (the stand-in's server lives there), and
// helpers that step frames until the events a test waits for have arrived.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "EngineFixture.h"
#include "NativeSdk/LocalSdkBridge.h"
#include "NativeSdk/WorkerThread.h"
#include "Runtime/EngineMainThreadDispatcher.h"
#include "Runtime/TrelvoSdkEngine.h"
#include "Runtime/TrelvoSdkSnapshotProvider.h"
#include "android/JavaInterop.h"
#include "resources/PersistentFolder.h"

namespace quarvel::testing {

// Local state is one text; the snapshot is that text. beforeNextDataCheck runs once, on the main
// thread, at the next data check: what the game does between two of a worker's hand-overs.
struct TextSnapshotProvider final : TrelvoSDK::TrelvoSdkSnapshotProvider {
  std::string state = "{\"level\":1}";
  std::function<void()> beforeNextDataCheck;
  std::string BuildSnapshot() override { return state; }
  void ApplySnapshot(const std::string& dataJson) override { state = dataJson; }
  bool HasPersistableData(const std::string& dataJson) override {
    if (const auto run = std::exchange(beforeNextDataCheck, nullptr)) run();
    return dataJson != "{}";
  }
};

class LocalSdkFixture : public EngineFixture {
 protected:
  struct Received {
    std::string event;
    std::string payload;
  };

  LocalSdkFixture() {
    engine::PersistentFolder::Override(data.Path());
    TrelvoSDK::EngineMainThreadDispatcher::ResetForTests();
    TrelvoSDK::TrelvoSdkEngine::ResetForTests();
    nativesdk::LocalSdkBridge::Register(registry);
    engine::JavaInterop::SetBackend(registry);
    TrelvoSDK::TrelvoSdkEngine::OnEvent.Add(
        TrelvoSDK::SdkEventHandler::Lambda([this](const std::string& event, const std::string& payload) {
          received.push_back({event, payload});
        }));
  }
  ~LocalSdkFixture() override {
    TrelvoSDK::TrelvoSdkEngine::ResetForTests();
    // Workers still inside a snapshot hand-over need frames to finish.
    for (int i = 0; i < 2000 && nativesdk::WorkerThread::Running() > 0; ++i) {
      TrelvoSDK::EngineMainThreadDispatcher::Drain();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    TrelvoSDK::EngineMainThreadDispatcher::ResetForTests();
    engine::JavaInterop::SetBackend(nullptr);
    engine::PersistentFolder::Reset();
  }

  // Starts the SDK with the config (delays made short unless the config sets them) and waits
  // for the start-up to end.
  bool Start(const std::string& config, bool waitForReady = true) {
    if (!TrelvoSDK::TrelvoSdkEngine::Initialize(config)) return false;
    TrelvoSDK::TrelvoSdkEngine::SetSnapshotProvider(provider);
    TrelvoSDK::TrelvoSdkEngine::Bootstrap();
    if (waitForReady) {
      EXPECT_TRUE(WaitFor("BootstrapReady")) << Names();
    }
    return true;
  }
  // The application starting again on the same machine: a fresh bridge over the same server.
  void Restart(const std::string& config) {
    TrelvoSDK::TrelvoSdkEngine::ResetForColdStart();
    received.clear();
    Start(config);
  }

  // Steps frames (with a little real time for the worker) until an event of that name has
  // arrived `count` times; false after about five seconds.
  bool WaitFor(const std::string& event, int count = 1) {
    return WaitUntil([&] { return Count(event) >= count; });
  }
  bool WaitUntil(const std::function<bool()>& condition) {
    for (int i = 0; i < 2500; ++i) {
      if (condition()) return true;
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return condition();
  }
  int Count(const std::string& event) const {
    int n = 0;
    for (const auto& r : received) n += r.event == event;
    return n;
  }
  // The payload of the last event of that name ("" when none arrived).
  std::string Last(const std::string& event) const {
    for (auto it = received.rbegin(); it != received.rend(); ++it)
      if (it->event == event) return it->payload;
    return "";
  }
  std::string Names() const {
    std::string out;
    for (const auto& r : received) out += r.event + " ";
    return out;
  }

  TempFolder data;
  std::shared_ptr<engine::JavaClassRegistry> registry = std::make_shared<engine::JavaClassRegistry>();
  std::shared_ptr<TextSnapshotProvider> provider = std::make_shared<TextSnapshotProvider>();
  std::vector<Received> received;
};

// Delays of zero for everything but what a test sets.
inline std::string QuickConfig(const std::string& extra = "") {
  return R"({"signIn":{"delayMs":0},"payments":{"delayMs":0},"catalog":{"delayMs":0},"redeem":{"delayMs":0},"cloud":{"deferredUploadMs":0})" +
         (extra.empty() ? "" : "," + extra) + "}";
}

}  // namespace quarvel::testing
