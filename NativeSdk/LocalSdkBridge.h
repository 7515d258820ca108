#pragma once
// The local stand-in for the platform SDK's native side: the other end of the Java bridge
// "com.trelvo.sdk.engine.TrelvoSdkEngineBridge", playing the SDK and its server on this machine.
//
// Register() puts the bridge class and the engine player class (whose static "currentActivity"
// field the SDK layer reads) into a Java registry. Each bridge object owns one LocalSdk; the
// bridge methods run on the caller's thread (the engine's main thread), never wait for the
// worker, and post the slow work to the worker thread, which calls back through the attached
// proxies: events through the event listener, catalog answers through the catalog callback and
// cloud snapshots through the blocking snapshot provider.
//
// Configuration: the text given to initialize (see LocalConfig and README.md). Server state:
// LocalServer, under the persistent folder.
#include <memory>
#include <string>
#include <string_view>

#include "android/JavaClassRegistry.h"

namespace nativesdk {

class LocalSdk;
struct LocalDevice;

class LocalSdkBridge {
 public:
  static constexpr std::string_view ClassName = "com.trelvo.sdk.engine.TrelvoSdkEngineBridge";
  static constexpr std::string_view PlayerClass = "com.quarvel.engine.EnginePlayer";
  static constexpr std::string_view ActivityClass = "com.quarvel.engine.EngineActivity";
  static constexpr std::string_view ActivityField = "currentActivity";

  explicit LocalSdkBridge(std::shared_ptr<LocalDevice> device);
  ~LocalSdkBridge();  // stops the worker; never waits for it
  LocalSdkBridge(const LocalSdkBridge&) = delete;
  LocalSdkBridge& operator=(const LocalSdkBridge&) = delete;

  LocalSdk& Sdk() const { return *sdk_; }

  // Defines the bridge class and the player class in registry (the desktop registry by default).
  static void Register(
      const std::shared_ptr<engine::JavaClassRegistry>& registry = engine::JavaClassRegistry::Shared());

 private:
  std::shared_ptr<LocalSdk> sdk_;
};

}  // namespace nativesdk
