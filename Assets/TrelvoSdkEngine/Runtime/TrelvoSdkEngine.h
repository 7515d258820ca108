#pragma once
// The engine side of the platform SDK: the one handle to the native bridge object, a wrapper for
// every bridge method, and the fan-out of native events to registered handlers.
//
// States: no bridge (at start and after ResetForColdStart) -> Initialize -> initialised. An
// Initialize that fails after creating the bridge leaves "bridge present, not initialised".
// ResetForColdStart tells the native side nothing; the next Initialize creates a fresh bridge
// and attaches a fresh event proxy. The handler list and the waiting catalog requests survive a
// reset.
//
// Every operation runs on the engine's main thread; the native side calls back through the
// proxies on threads of its own, and they hand the work to the main thread. Wrappers other than
// StartConsumablePurchase test only whether the bridge exists; a failure of a native call passes
// to the caller unchanged unless the operation says otherwise.
#include <memory>
#include <string>
#include <string_view>

#include "Runtime/SdkEventHandler.h"
#include "Runtime/StoreCatalogProxy.h"

namespace TrelvoSDK {

class TrelvoSdkSnapshotProvider;

class TrelvoSdkEngine {
 public:
  static constexpr std::string_view BridgeClass = "com.trelvo.sdk.engine.TrelvoSdkEngineBridge";
  // The engine's Android player class and its static field holding the host activity.
  static constexpr std::string_view PlayerClass = "com.quarvel.engine.EnginePlayer";
  static constexpr std::string_view CurrentActivityField = "currentActivity";
  static constexpr std::string_view StoreCatalogNotReadyJson =
      R"({"httpStatus":0,"code":-1,"message":"sdk not initialized","data":{},"error_code":"SDK_NOT_READY"})";

  // Event subscribers, in order of registration.
  static inline SdkEventHandlerList OnEvent;

  // True once initialised (a later call ignores its configuration). On failure logs it, emits
  // one OnInitResult {"ok":false,"errorCode":"CONFIG_INVALID"} before returning, and returns false.
  static bool Initialize(const std::string& configJson);
  static bool IsInitialized();
  static bool HasBridge();

  static bool InstallBuiltinUi();
  static void Bootstrap();
  static void LoginInteractive();
  static void AcceptLegalDocuments();
  static bool IsSignedIn();
  static std::string GetUserId();
  static std::string GetDisplayName();

  static void StartPurchase(const std::string& productId);
  // False without asking the native side while not initialised.
  static bool StartConsumablePurchase(const std::string& productId, const std::string& clientPurchaseId);
  static void RegisterConsumableProducts(const std::string& productsJson);
  static bool CanUsePayments();
  static std::string GetLocalizedProductPrice(const std::string& productId);
  static void FinishPurchase(const std::string& transactionKey, bool localHandled);

  // From now on the native side builds and applies snapshots through provider (null detaches).
  static void SetSnapshotProvider(std::shared_ptr<TrelvoSdkSnapshotProvider> provider);
  static void MarkCloudDirty(const std::string& reason);
  static void SaveCloudNow(const std::string& reason);
  static bool CheckpointCloudLocal();
  static std::string GetCachedRemoteSnapshot();

  static void RedeemCode(const std::string& code);
  // The redemption's receipt or reward is saved: the native side stops delivering it again.
  static void FinishRedeem(const std::string& transactionKey);
  static void TrackEvent(const std::string& name, const std::string& propertiesJson);
  static void FlushTelemetry();

  // completed gets the answer later on the main thread, never during the call: the native
  // envelope ("{}" for an empty one), or StoreCatalogNotReadyJson when no call could be made.
  static void RequestStoreCatalog(StoreCatalogCompleted completed);

  static bool SignOut();
  // True when the native side restarts the application; a failure is logged and gives false.
  static bool SignOutAndRestart();
  static bool RestartApplication();
  static void ResetForColdStart();
  static void RequestBootstrapExit(const std::string& reason);

  static void OnHostResume();
  static void OnHostPause();
  static void OnHostStop();
  static void OnHostDestroy();

  // Calls every handler on a copy of the list, in order; a failing handler is logged and the
  // rest still run. Main thread.
  static void Emit(const std::string& event, const std::string& payloadJson);

  // Catalog requests waiting for their answer.
  static std::size_t PendingStoreCatalogRequests();

  // Drops the bridge, the handlers and the waiting requests (test fixtures).
  static void ResetForTests();

 private:
  friend class StoreCatalogProxy;
  static void ForgetStoreCatalogProxy(const StoreCatalogProxy* proxy);
};

}  // namespace TrelvoSDK
