/*
 * Constructing the fixture resets the dispatcher and the facade, makes its private registry the
 * Java backend and defines the bridge class there, so the code under test gets a FakeBridge when
 * it creates a bridge. Calls on that bridge go through one shared handler, which logs the call,
 * keeps any proxy handed over, and then throws or answers by method name. A test fills the
 * fixture's answers and failures before a bridge is made, and afterwards reads the log through the
 * fixture's bridge pointer. Kept proxies let a test play the native side and call back, on a
 * separate thread if need be.
 */
#pragma once
// A headless runtime with a fresh dispatcher and facade, and a recording fake of the native bridge
// registered in a private Java registry.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "EngineFixture.h"
#include "Runtime/EngineMainThreadDispatcher.h"
#include "Runtime/TrelvoSdkEngine.h"
#include "android/JavaClassRegistry.h"
#include "android/JavaInterop.h"

namespace quarvel::testing {

// Records every bridge call as `method(arg, ...)` with the arguments' boxed descriptions, answers
// from `answers` (null when unset) and throws for the methods in `failures`.
struct FakeBridge {
  // Held by the method handlers while they touch the log, the kept proxies and the two maps. Apart
  // from Calls(), reading a field from a test takes no lock, so no bridge call may be running
  // then.
  std::mutex mutex;
  std::vector<std::string> calls;
  std::map<std::string, engine::JavaValue> answers;
  std::map<std::string, std::string> failures;
  // Null until attachEngine is called; a second attach replaces it.
  std::shared_ptr<engine::JavaProxy> eventListener;
  std::shared_ptr<engine::JavaProxy> snapshotProvider;
  std::shared_ptr<engine::JavaProxy> catalogCallback;
  // Taken from the same requestStoreCatalog call as catalogCallback, so the two belong together
  // and describe the latest request.
  std::string catalogRequestId;

  // Returns a copy made under the lock, so a test can walk through it while other threads go on
  // calling the bridge.
  std::vector<std::string> Calls() {
    std::lock_guard guard(mutex);
    return calls;
  }
};

// The constructor registers a handler for each of these names. A bridge method missing here fails
// with "method not found", so a new one must be added before the facade can call it.
inline const std::vector<std::string>& BridgeMethodNames() {
  static const std::vector<std::string> names = {"attachEngine",
                                                 "initialize",
                                                 "installBuiltinUi",
                                                 "bootstrap",
                                                 "loginInteractive",
                                                 "acceptLegalDocuments",
                                                 "isSignedIn",
                                                 "getUserId",
                                                 "getDisplayName",
                                                 "startPurchase",
                                                 "startConsumablePurchase",
                                                 "registerConsumableProducts",
                                                 "canUsePayments",
                                                 "getLocalizedProductPrice",
                                                 "finishPurchase",
                                                 "setSnapshotProvider",
                                                 "markCloudDirty",
                                                 "saveCloudNow",
                                                 "checkpointCloudLocal",
                                                 "getCachedRemoteSnapshot",
                                                 "redeemCode",
                                                 "finishRedeem",
                                                 "trackEvent",
                                                 "flushTelemetry",
                                                 "requestStoreCatalog",
                                                 "signOut",
                                                 "signOutAndRestart",
                                                 "restartApplication",
                                                 "requestBootstrapExit",
                                                 "onHostResume",
                                                 "onHostPause",
                                                 "onHostStop",
                                                 "onHostDestroy"};
  return names;
}

// On any engine fixture (the game's service suites put it on theirs).
template <class Base = EngineFixture>
class SdkFixtureOn : public Base {
 protected:
  SdkFixtureOn() {
    TrelvoSDK::EngineMainThreadDispatcher::ResetForTests();
    TrelvoSDK::TrelvoSdkEngine::ResetForTests();
    engine::JavaInterop::SetBackend(registry);
    auto builder = registry->Define<FakeBridge>(std::string(TrelvoSDK::TrelvoSdkEngine::BridgeClass));
    // The handler holds a plain pointer to the fixture, so this registry must not make bridges
    // once the fixture is gone.
    builder.Constructor([this](const engine::JavaArgs&) {
      ++bridgesMade;
      bridge = std::make_shared<FakeBridge>();
      // These are copies: changing the fixture's maps later does not reach a bridge that already
      // exists. Change the maps of the bridge itself for that.
      bridge->answers = answers;
      bridge->failures = failures;
      return bridge;
    });
    for (const auto& name : BridgeMethodNames()) {
      builder.Method(name, [name](FakeBridge& b, const engine::JavaArgs& args) {
        // Text is described in quotes and a comma goes before each argument but the first, so
        // trackEvent with "a" and 1 is logged as trackEvent("a", 1), and a call without arguments
        // as getUserId().
        std::string call = name + "(";
        for (std::size_t i = 0; i < args.size(); ++i) call += (i ? ", " : "") + args[i].Describe();
        call += ")";
        std::lock_guard guard(b.mutex);
        b.calls.push_back(call);
        if (name == "attachEngine") b.eventListener = args.at(0).AsProxy();
        if (name == "setSnapshotProvider") b.snapshotProvider = args.at(0).AsProxy();
        if (name == "requestStoreCatalog") {
          b.catalogRequestId = args.at(0).AsString();
          b.catalogCallback = args.at(1).AsProxy();
        }
        // Checked after the call is logged and its proxies are kept, so a failing method still
        // shows up in the log. A failure wins over an answer set for the same name.
        if (auto f = b.failures.find(name); f != b.failures.end()) throw std::runtime_error(f->second);
        auto a = b.answers.find(name);
        return a == b.answers.end() ? engine::JavaValue() : a->second;
      });
    }
    // The activity reads as null here. Without this definition the lookup itself would throw for a
    // missing class.
    registry->Define(std::string(TrelvoSDK::TrelvoSdkEngine::PlayerClass))
        .StaticField(std::string(TrelvoSDK::TrelvoSdkEngine::CurrentActivityField), [] { return engine::JavaValue(); });
  }
  ~SdkFixtureOn() override {
    // The facade and the dispatcher are reset while the private registry is still the backend;
    // passing null afterwards brings the default registry back for later tests.
    TrelvoSDK::TrelvoSdkEngine::ResetForTests();
    TrelvoSDK::EngineMainThreadDispatcher::ResetForTests();
    engine::JavaInterop::SetBackend(nullptr);
  }

  // Runs f on a thread of its own, as the native side calls back, and waits for it.
  static void OnNativeThread(const std::function<void()>& f) { std::thread(f).join(); }

  // Answers and failures given to the next bridge made.
  std::map<std::string, engine::JavaValue> answers;
  // Maps a method name to the message of the std::runtime_error it throws.
  std::map<std::string, std::string> failures;
  // The bridge made last, or null as long as none has been made.
  std::shared_ptr<FakeBridge> bridge;
  int bridgesMade = 0;
  std::shared_ptr<engine::JavaClassRegistry> registry = std::make_shared<engine::JavaClassRegistry>();
};

using SdkFixture = SdkFixtureOn<>;

}  // namespace quarvel::testing
