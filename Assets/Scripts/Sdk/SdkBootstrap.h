#pragma once
// Starts the platform SDK before the game can be played, and keeps it running.
//
// Lives on a scene object of the boot scene and survives every later scene change as the one
// live instance (a copy that a reloaded boot scene brings destroys itself). It shows the boot
// screen, reads the SDK configuration (retrying every 2 s of real time, forever), initialises the
// SDK, installs the purchase backend and the snapshot provider and asks the SDK to bootstrap;
// BootstrapReady makes the account ready and loads "MainMenu". It relays every SDK event to the
// game's services, forwards pause, resume and quit, and rebuilds the sign-in on log-out.
//
//   Reading configuration --read--> Starting SDK (IsStarting) --BootstrapReady--> Ready
//        ^                               | Initialize / InstallBuiltinUi false, OnInitResult not ok
//        |                               v
//        +------- retry button ------ Start error
//   Ready --LogOut--> Rebuilding --> native restart, or "Boot" reloaded and a new attempt
//
// Each start-up attempt has a number; a routine that sees a newer one stops. Main thread only.
#include <string>
#include <string_view>

#include "Runtime/SdkEventHandler.h"
#include "core/Component.h"
#include "core/Event.h"
#include "core/Object.h"
#include "core/Routine.h"
#include "core/Scenes.h"

namespace engine {
class SceneObject;
class UiText;
}  // namespace engine

namespace quarvel {

class SdkBootstrap final : public engine::Component {
 public:
  static constexpr std::string_view BootScene = "Boot";
  static constexpr std::string_view ConfigFile = "config/trelvosdk_direct_config.json";
  static constexpr int ConfigTimeoutSeconds = 30;
  static constexpr double ConfigRetrySeconds = 2;

  static constexpr std::string_view TextLoading = "Loading...";
  static constexpr std::string_view TextConfigRetry = "Couldn't load game settings. Retrying...";
  static constexpr std::string_view TextStartError = "Couldn't start online services.\nPlease check your connection.";
  static constexpr std::string_view TextSignOutFailed = "Sign out failed. Please retry.";

  // Every SDK event, after this component's own reaction. Safe to subscribe from any thread.
  static TrelvoSDK::SdkEventHandlerList& EventReceived();
  // The application came back to the foreground.
  static engine::EventSink<> Resumed();

  static SdkBootstrap* Instance();
  static bool IsStarting();
  static bool CanLogOut();
  static void LogOut();

  int Attempt() const { return attempt; }
  bool SdkRunning() const { return sdkRunning; }

  // Back to a fresh process: no instance, no subscribers, not starting (test fixtures).
  static void ResetForTests();

  void OnSdkEvent(const std::string& name, const std::string& payloadJson);

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnDestroyed() override;
  void OnApplicationPause(bool paused) override;
  void OnQuit() override;

 private:
  void Begin();
  void BuildBootScreen();
  engine::Routine Run(int myAttempt);
  // Steps after the configuration is known; false when the start failed.
  bool StartSdk(const std::string& config);
  void ShowStartError();
  void OnRetry();
  void OnReady();
  void Rebuild(bool clearLocal);
  void OnSceneLoaded(engine::Scene scene, engine::SceneLoadMode mode);
  void SetStatus(std::string_view text);
  void ShowRetry(bool visible);

  int attempt = 0;
  bool sdkRunning = false;
  bool rebuildPending = false;
  engine::Ref<engine::UiText> status;
  engine::Ref<engine::SceneObject> retryButton;
};

}  // namespace quarvel
