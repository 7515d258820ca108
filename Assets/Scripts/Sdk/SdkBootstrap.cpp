/*
 * Takes the game from the boot scene to a signed-in SDK, and back again on log-out. Begin starts
 * the Run routine, which loads the configuration and calls StartSdk; from there progress comes
 * through OnSdkEvent, ending in OnReady or ShowStartError. The attempt number retires older
 * routines, and sdkRunning decides whether pause, resume and quit reach the SDK. Run turns on the
 * starting and awaiting-outside flags, and each way out of a start has to clear both. LogOut ends
 * in Rebuild, which resets the services before a new start.
 */
#include "Sdk/SdkBootstrap.h"

#include <memory>

#include "Meta/SaveManager.h"
#include "Runtime/EngineMainThreadDispatcher.h"
#include "Runtime/SdkEvents.h"
#include "Runtime/TrelvoSdkEngine.h"
#include "Sdk/CloudSave.h"
#include "Sdk/GiftCodeService.h"
#include "Sdk/QuarvelSnapshotProvider.h"
#include "Sdk/SdkAccount.h"
#include "Sdk/SdkPayload.h"
#include "Sdk/SdkPurchaseBackend.h"
#include "Sdk/SdkStoreCatalogRequest.h"
#include "Store/PurchaseService.h"
#include "Store/StoreRemote.h"
#include "UI/Kit/UiKit.h"
#include "UI/Kit/UiSkin.h"
#include "UI/Toast/Toast.h"
#include "core/Application.h"
#include "core/DiskSync.h"
#include "core/Log.h"
#include "core/SceneObject.h"
#include "resources/AssetPaths.h"
#include "resources/LocalFileRequest.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectangleTransform.h"
#include "ui/UiText.h"

namespace quarvel {

namespace {

using TrelvoSDK::SdkEvents;
using TrelvoSDK::TrelvoSdkEngine;

// Static rather than part of the component, so services can subscribe before an instance exists
// and stay subscribed after it is gone.
struct State {
  engine::Ref<SdkBootstrap> instance;
  bool isStarting = false;
  TrelvoSDK::SdkEventHandlerList eventReceived;
  engine::Event<> resumed;
};

State& S() {
  static State state;
  return state;
}

bool ActiveSceneIsBoot() { return engine::Scenes::Active().name == SdkBootstrap::BootScene; }

}  // namespace

TrelvoSDK::SdkEventHandlerList& SdkBootstrap::EventReceived() { return S().eventReceived; }
engine::EventSink<> SdkBootstrap::Resumed() { return S().resumed; }
SdkBootstrap* SdkBootstrap::Instance() { return S().instance.Get(); }
bool SdkBootstrap::IsStarting() { return S().isStarting; }

// Rebuild resets the purchase and gift-code services, so log-out waits for their open requests. A
// redemption that timed out still counts as busy.
bool SdkBootstrap::CanLogOut() { return SdkAccount::IsReady() && !PurchaseService::Busy() && !GiftCodeService::Busy(); }

void SdkBootstrap::OnCreate() {
  // A second copy leaves before it subscribes or installs anything, so the first instance's setup
  // stays as it is.
  if (S().instance && S().instance.Get() != this) {
    engine::SceneObject::Destroy(&Owner());
    return;
  }
  S().instance = this;
  Owner().KeepAcrossScenes();
  engine::Scenes::SceneLoaded().Resubscribe(
      engine::Event<engine::Scene, engine::SceneLoadMode>::Handler::Of<&SdkBootstrap::OnSceneLoaded>(this));
  CloudSave::Install();
  StoreRemote::SetRequest(std::make_shared<SdkStoreCatalogRequest>());
}

void SdkBootstrap::OnFirstFrame() {
  // Keeps a copy that gave way in OnCreate from starting an attempt of its own.
  if (S().instance.Get() == this) Begin();
}

void SdkBootstrap::OnDestroyed() {
  // The end of a duplicate must not clear the live instance or its subscriptions.
  if (S().instance.Get() != this) return;
  engine::Scenes::SceneLoaded().Remove(
      engine::Event<engine::Scene, engine::SceneLoadMode>::Handler::Of<&SdkBootstrap::OnSceneLoaded>(this));
  TrelvoSdkEngine::OnEvent.Remove(TrelvoSDK::SdkEventHandler::Of<&SdkBootstrap::OnSdkEvent>(this));
  S().instance = nullptr;
}

// Builds a new screen and starts a new attempt; OnRetry reuses the screen that is already there.
void SdkBootstrap::Begin() {
  BuildBootScreen();
  ++attempt;
  StartRoutine(Run(attempt));
}

void SdkBootstrap::BuildBootScreen() {
  const UiSkin& skin = *UiSkin::Get();
  engine::Canvas& canvas = UiKit::ScreenCanvas("BootCanvas");
  engine::RectangleTransform& root = *engine::RectangleOf(canvas.Owner());

  engine::Image& background = UiKit::Image(root, "Background", nullptr);
  UiKit::Stretch(background.Rectangle());
  background.SetColor({0.27f, 0.47f, 0.82f, 1.0f});

  engine::UiText& title = UiKit::Text(root, "Title", engine::Application::ProductName(), skin.sizeTitle, true);
  UiKit::Place(title.Rectangle(), {0.5f, 0.62f}, {0, 0}, {1000, 200});

  engine::UiText& line = UiKit::Text(root, "Status", "", skin.sizeBody, true);
  line.SetWordWrapping(true);
  // The start error wraps to three lines at the body size; it runs past its box rather than
  // losing its second sentence to an ellipsis.
  line.SetOverflow(engine::TextOverflow::Overflow);
  UiKit::Place(line.Rectangle(), {0.5f, 0.45f}, {0, 0}, {1000, 220});
  status = &line;

  // The click handler holds a Ref and tests it, so it does not depend on the component outliving
  // the button.
  engine::Button& retry = UiKit::PrimaryButton(root, "RetryButton", "Retry", [self = engine::Ref<SdkBootstrap>(this)] {
    if (self) self->OnRetry();
  });
  UiKit::Place(*engine::RectangleOf(retry.Owner()), {0.5f, 0.33f}, {0, 0}, {520, 190});
  retryButton = &retry.Owner();
  retry.Owner().SetActive(false);
}

// Like ShowRetry, does nothing when there is no boot screen to update.
void SdkBootstrap::SetStatus(std::string_view text) {
  if (status) status->SetText(std::string(text));
}

void SdkBootstrap::ShowRetry(bool visible) {
  if (retryButton) retryButton->SetActive(visible);
}

// One start-up attempt, run as a coroutine. myAttempt is the number it was started with; attempt
// may move on while it is suspended.
engine::Routine SdkBootstrap::Run(int myAttempt) {
  // The native side answers in real time; a run on a fixed frame clock waits for it as a device
  // would, until the SDK is ready or the start failed.
  engine::Application::SetAwaitingOutside(true);
  SetStatus(TextLoading);
  ShowRetry(false);
  TrelvoSDK::EngineMainThreadDispatcher::EnsureExists();
  const auto onSdkEvent = TrelvoSDK::SdkEventHandler::Of<&SdkBootstrap::OnSdkEvent>(this);
  // Run starts again on each retry, so the old subscription goes first; otherwise one event would
  // be handled and relayed twice. Subscribing before StartSdk also catches events raised during
  // the start.
  TrelvoSdkEngine::OnEvent.Remove(onSdkEvent);
  TrelvoSdkEngine::OnEvent.Add(onSdkEvent);

  std::string config;
  const std::string path = engine::AssetPaths::StreamingAssetsFolder().string() + "/" + std::string(ConfigFile);
  std::string lastProblem;  // each problem is logged once, not at every retry
  // Failed reads do not end this loop; it leaves with a non-empty configuration, or when a newer
  // attempt takes over.
  while (config.empty()) {
    const std::shared_ptr<engine::LocalFileRequest> request =
        engine::LocalFileRequest::Start(path, ConfigTimeoutSeconds);
    co_await engine::WaitFor{request};
    // Checked after the wait, since a retry or log-out may have raised the number meanwhile. The
    // request is released on this path too.
    if (myAttempt != attempt) {
      request->Release();
      co_return;
    }
    if (request->Succeeded() && !request->Text().empty()) {
      config = request->Text();
    } else {
      std::string problem = request->Error();
      // When the request gives no error text, one is made from the path: a file that was read but
      // holds nothing is reported as "is empty".
      if (problem.empty()) problem = path + (request->Succeeded() ? " is empty" : " cannot be read");
      // The same problem on passes one and two is logged once, while the toast appears on both.
      if (problem != lastProblem) engine::Log::Warning("[Boot] config read failed: " + problem);
      lastProblem = problem;
      Toast::Show(std::string(TextConfigRetry), std::string("boot"));
      co_await engine::WaitSecondsRealtime{ConfigRetrySeconds};
    }
    request->Release();
  }

  // Set before the call, because an event raised inside it may already clear the flag; setting it
  // afterwards would undo that.
  S().isStarting = true;
  if (!StartSdk(config)) ShowStartError();
}

// The purchase backend and the snapshot provider are installed before Bootstrap, so both are in
// place when the SDK begins its work.
bool SdkBootstrap::StartSdk(const std::string& config) {
  // A native call that throws is a failed start like any other, not a boot screen stuck on
  // "Loading...".
  try {
    // InstallBuiltinUi is not called when Initialize fails.
    if (!TrelvoSdkEngine::Initialize(config) || !TrelvoSdkEngine::InstallBuiltinUi()) return false;
    sdkRunning = true;
    // A backend left from an earlier attempt is kept, so a retry does not replace it.
    if (!std::dynamic_pointer_cast<SdkPurchaseBackend>(PurchaseService::Backend())) {
      PurchaseService::SetBackend(std::make_shared<SdkPurchaseBackend>());
    }
    TrelvoSdkEngine::SetSnapshotProvider(std::make_shared<QuarvelSnapshotProvider>());
    TrelvoSdkEngine::Bootstrap();
    return true;
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("[Boot] start failed: ") + e.what());
    return false;
  }
}

// May run twice for one failure, from a failed init event and from Run; the second call sets the
// same values again.
void SdkBootstrap::ShowStartError() {
  S().isStarting = false;
  engine::Application::SetAwaitingOutside(false);
  sdkRunning = false;
  SetStatus(TextStartError);
  ShowRetry(true);
}

// The SDK is reset before the new attempt calls Initialize again. The configuration is local to
// Run, so it is read afresh.
void SdkBootstrap::OnRetry() {
  TrelvoSdkEngine::ResetForColdStart();
  StopAllRoutines();
  ++attempt;
  StartRoutine(Run(attempt));
}

void SdkBootstrap::OnSdkEvent(const std::string& name, const std::string& payloadJson) {
  const JsonObject payload = SdkPayload::Parse(payloadJson);
  if (name == SdkEvents::OnInitResult) {
    // A missing "ok", or one that is not a JSON boolean, counts as a failure.
    if (!SdkPayload::Bool(payload, "ok")) {
      engine::Log::Error("[Boot] init failed: " + SdkPayload::Str(payload, "errorCode"));
      ShowStartError();
    }
  } else if (name == SdkEvents::BootstrapReady) {
    // The account is set before OnReady, because replaying receipts compares their account with
    // UserId.
    SdkAccount::SetReady(SdkPayload::Str(payload, "userId"), SdkPayload::Str(payload, "displayName"));
    OnReady();
  } else if (name == SdkEvents::CloudSyncStateChanged) {
    engine::Log::Info("[Cloud] sync state: " + SdkPayload::Str(payload, "state"));
  } else if (name == SdkEvents::BootstrapBlocked) {
    engine::Log::Warning("[Boot] blocked: " + SdkPayload::Str(payload, "errorCode"));
  } else if (name == SdkEvents::LoginStateChanged) {
    engine::Log::Info("[Boot] login state: " + SdkPayload::Str(payload, "state"));
  }
  // Relayed last, so on BootstrapReady the services already find the account set. Looping over a
  // copy lets a handler subscribe or unsubscribe during the call.
  for (const auto& handler : S().eventReceived.Copy()) handler(name, payloadJson);
}

void SdkBootstrap::OnReady() {
  S().isStarting = false;
  engine::Application::SetAwaitingOutside(false);
  CloudSave::FlushPending();
  GiftCodeService::ReplayPendingReceipts();
  StoreRemote::Prefetch();
  engine::Log::Info("[Boot] ready");
  // BootstrapReady can also arrive outside the boot scene; the player then stays in the current
  // scene.
  if (ActiveSceneIsBoot()) engine::Scenes::LoadAsync("MainMenu");
}

void SdkBootstrap::OnApplicationPause(bool paused) {
  if (S().instance.Get() != this) return;
  if (paused) {
    if (!sdkRunning) return;
    TrelvoSdkEngine::OnHostPause();
    TrelvoSdkEngine::OnHostStop();
    return;
  }
  if (sdkRunning) TrelvoSdkEngine::OnHostResume();
  // Raised even when the SDK is not running, and after the SDK has been resumed when it is.
  S().resumed.Raise();
}

void SdkBootstrap::OnQuit() {
  if (S().instance.Get() != this || !sdkRunning) return;
  // Orders and redemptions waiting for their saves' flush are finished while the SDK still listens.
  engine::DiskSync::Flush();
  TrelvoSdkEngine::OnHostPause();
  TrelvoSdkEngine::OnHostStop();
  TrelvoSdkEngine::OnHostDestroy();
}

// Ends in one of three ways with a live instance: signed out, which also wipes the local save;
// refused but still signed in, which changes nothing but shows a toast; or refused with no sign-in
// left, which rebuilds and keeps the local save.
void SdkBootstrap::LogOut() {
  if (!CanLogOut()) return;
  SdkBootstrap* self = Instance();
  // With no instance there is nothing to rebuild, so the account and the save are cleared here and
  // the boot scene is loaded.
  if (self == nullptr) {
    SdkAccount::Clear();
    SaveManager::ResetLocal();
    engine::Scenes::LoadAsync(std::string(BootScene));
    return;
  }
  if (TrelvoSdkEngine::SignOut()) {
    self->Rebuild(true);
    return;
  }
  if (TrelvoSdkEngine::IsSignedIn()) {
    Toast::Show(std::string(TextSignOutFailed), std::string("logout"));
    return;
  }
  self->Rebuild(false);
}

// Stops the running attempt first, so it cannot carry on while the services are being reset.
// clearLocal decides whether the local save is wiped as well.
void SdkBootstrap::Rebuild(bool clearLocal) {
  StopAllRoutines();
  ++attempt;
  SdkAccount::Clear();
  S().isStarting = false;
  engine::Application::SetAwaitingOutside(false);
  CloudSave::Reset();
  if (clearLocal) SaveManager::ResetLocal();
  PurchaseService::ResetForColdStart();
  GiftCodeService::ResetForColdStart();
  StoreRemote::ResetForColdStart();
  Toast::HideAll();
  // Detached while PurchaseService still returns it; after SetBackend(nullptr) it could not be
  // reached here.
  if (auto backend = std::dynamic_pointer_cast<SdkPurchaseBackend>(PurchaseService::Backend())) backend->Detach();
  PurchaseService::SetBackend(nullptr);
  // Unsubscribed before the SDK is reset, so this component does not react to events from the
  // teardown. Run subscribes again.
  TrelvoSdkEngine::OnEvent.Remove(TrelvoSDK::SdkEventHandler::Of<&SdkBootstrap::OnSdkEvent>(this));
  sdkRunning = false;
  // On true the native restart takes over and no scene is loaded here.
  if (TrelvoSdkEngine::RestartApplication()) return;
  TrelvoSdkEngine::ResetForColdStart();
  // Set before the load is requested, because OnSceneLoaded acts only when it finds this flag.
  rebuildPending = true;
  engine::Scenes::LoadAsync(std::string(BootScene));
}

// The surviving instance has had its first frame and the reloaded scene's copy destroys itself, so
// the next attempt has to begin here. Clearing the flag keeps later boot scene loads from starting
// another.
void SdkBootstrap::OnSceneLoaded(engine::Scene scene, engine::SceneLoadMode) {
  if (!rebuildPending || scene.name != BootScene) return;
  rebuildPending = false;
  Begin();
}

void SdkBootstrap::ResetForTests() {
  // Unsubscribes while the instance is still known; once it is null, OnDestroyed returns early and
  // would leave the handler behind.
  if (SdkBootstrap* self = Instance()) {
    engine::Scenes::SceneLoaded().Remove(
        engine::Event<engine::Scene, engine::SceneLoadMode>::Handler::Of<&SdkBootstrap::OnSceneLoaded>(self));
  }
  S().instance = nullptr;
  S().isStarting = false;
  engine::Application::SetAwaitingOutside(false);
  S().eventReceived.Clear();
  S().resumed.Clear();
}

}  // namespace quarvel
