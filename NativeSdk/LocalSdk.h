#pragma once
// The behaviour behind one bridge object. Public methods are the bridge methods; they run on the
// caller's thread and only post work to the worker, so the main loop never waits for it. The
// worker never holds the state lock while it calls back into the game, because a snapshot call
// blocks until the main thread has answered.
//
// One class, one file per area: LocalSdk.cpp (shared state, the worker, events, start and stop),
// LocalSdkSignIn.cpp, LocalSdkPurchases.cpp, LocalSdkCloud.cpp, LocalSdkGiftCodes.cpp,
// LocalSdkCatalog.cpp and LocalSdkHost.cpp (telemetry and the host's life cycle). The payment sheet
// is PaymentSheet, the state on disk LocalServer.
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "LocalConfig.h"
#include "LocalServer.h"
#include "WorkerThread.h"
#include "android/JavaObject.h"
#include "core/Object.h"

namespace nativesdk {

class PaymentSheet;
class SignInSheet;

// What the machine remembers across the SDK objects the game makes (it makes a new one after a
// log-out): whether the player signed out, so that the next sign-in asks for the account.
struct LocalDevice {
  std::atomic<bool> signedOut{false};
};

class LocalSdk : public std::enable_shared_from_this<LocalSdk> {
 public:
  explicit LocalSdk(std::shared_ptr<LocalDevice> device = std::make_shared<LocalDevice>())
      : device_(std::move(device)) {}

  void AttachEngine(std::shared_ptr<engine::JavaProxy> listener);
  // Throws ConfigError for a config that is not valid.
  void Initialize(const std::string& configJson);
  bool InstallBuiltinUi();
  void Bootstrap();
  void LoginInteractive();
  void AcceptLegalDocuments();
  bool IsSignedIn();
  std::optional<std::string> GetUserId();
  std::optional<std::string> GetDisplayName();

  void StartPurchase(const std::string& productId);
  bool StartConsumablePurchase(const std::string& productId, const std::string& clientPurchaseId);
  void RegisterConsumableProducts(const std::string& productsJson);
  bool CanUsePayments();
  std::string GetLocalizedProductPrice(const std::string& productId);
  void FinishPurchase(const std::string& transactionKey, bool localHandled);

  void SetSnapshotProvider(std::shared_ptr<engine::JavaProxy> provider);
  void MarkCloudDirty(const std::string& reason);
  void SaveCloudNow(const std::string& reason);
  bool CheckpointCloudLocal();
  std::optional<std::string> GetCachedRemoteSnapshot();

  void RedeemCode(const std::string& code);
  // The game holds the redemption's receipt or reward on its disk: it is not delivered again.
  void FinishRedeem(const std::string& transactionKey);
  void TrackEvent(const std::string& name, const std::string& propertiesJson);
  void FlushTelemetry();
  void RequestStoreCatalog(const std::string& requestId, std::shared_ptr<engine::JavaProxy> callback);

  bool SignOut();
  bool SignOutAndRestart();
  bool RestartApplication();
  void RequestBootstrapExit(const std::string& reason);
  void OnHostResume();
  void OnHostPause();
  void OnHostStop();
  void OnHostDestroy();

  // Ends the worker (the bridge object is gone) and closes an open payment sheet.
  void Shutdown();

  // The open payment sheet, if any (main thread).
  PaymentSheet* OpenSheet() const;
  // The open sign-in choice, if any (main thread).
  SignInSheet* OpenSignInSheet() const;

  // The account a sign-in after a sign-out may choose instead of the configured one.
  static constexpr const char* GuestUserId = "local-guest";
  static constexpr const char* GuestName = "Guest";

 private:
  struct Account {
    std::string userId;
    std::string displayName;
  };

  // The state every thread reads; copies leave the lock.
  std::shared_ptr<const LocalConfig> Config() const;
  std::optional<Account> SignedInAccount() const;

  void Post(WorkerThread::Task task, int delayMs = 0);
  void PostEvent(const std::string& event, std::string payloadJson);
  // Worker: sends one event through the listener.
  void Emit(const std::string& event, const std::string& payloadJson);

  enum class SyncStep { Upload, Restore, InSync };
  SyncStep ChooseSync(const LocalServer::CloudView& view, const std::string& local);
  enum class SyncMode { Full, UploadOnly };
  enum class SyncResult { InSync, Uploaded, Restored, GaveUp, SignedOut };
  struct SyncOutcome {
    SyncResult result = SyncResult::GaveUp;
    std::size_t bytes = 0;  // of the upload
  };
  // Brings the account's copies level, against one view of them: uploads the local snapshot
  // (built by `build`), restores the cloud copy (not in UploadOnly: the main thread at a quit or
  // a sign-out), or records that they are in step. Tried again while another sync moves the
  // copies or the local state changes under a restore. Throws what a snapshot call throws.
  SyncOutcome Sync(const Account& account, SyncMode mode, const std::function<std::string()>& build);
  void Report(const SyncOutcome& outcome, const std::string& reason);
  void UploadIfCloudLacks(const Account& account, const char* reason);
  std::string BuildLocalSnapshot();
  std::string BuildUploadSnapshot();
  void UploadBeforeSignOut(const Account& account);

  // Worker tasks.
  void SignIn(const Account& account);
  void SyncCloudAtBootstrap(const Account& account);
  void Upload(const std::string& reason);
  void FinishChosenPurchase(const std::string& productId, const std::string& clientPurchaseId, PurchaseOutcome outcome);
  void Redeem(const std::string& code);
  void AnswerCatalog(const std::string& requestId, const std::shared_ptr<engine::JavaProxy>& callback);
  void Redeliver(const Account& account);
  void RedeliverRedemptions(const Account& account);

  // Calls the snapshot provider (blocking until the main thread answers).
  engine::JavaValue CallProvider(const char* method, const engine::JavaArgs& args);

  mutable std::mutex mutex_;
  std::shared_ptr<engine::JavaProxy> listener_;
  std::shared_ptr<engine::JavaProxy> snapshotProvider_;
  std::shared_ptr<const LocalConfig> config_;
  std::shared_ptr<LocalServer> server_;
  std::optional<Account> account_;
  bool signingIn_ = false;
  std::optional<std::string> purchaseInFlight_;  // its client purchase id
  bool deferredUploadQueued_ = false;
  bool immediateUploadQueued_ = false;
  int trackedEvents_ = 0;
  std::string registeredProductsJson_ = "[]";
  std::optional<std::string> localCheckpoint_;
  engine::Ref<PaymentSheet> sheet_;  // main thread only
  // After a sign-out the next sign-in lets the player choose the account, as a phone's account
  // picker would; otherwise signing out would sign the same player in again at once.
  std::shared_ptr<LocalDevice> device_;
  engine::Ref<SignInSheet> signInSheet_;  // main thread only

  WorkerThread worker_;
};

}  // namespace nativesdk
