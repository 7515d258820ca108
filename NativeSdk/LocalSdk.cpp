/*
 * Plays the SDK's part locally: host calls come in, and their outcomes go back as named events
 * with JSON payloads. Public methods check state, then queue the longer work on worker_ through
 * Post; the tasks report through Emit, while code on the caller's side uses PostEvent. Initialize
 * supplies the config and server, Bootstrap queues SignIn, and SignIn sets the account that
 * purchases, cloud and gift codes depend on. State shared between callers and tasks is guarded by
 * mutex_. Config, Emit and CallProvider take that lock themselves, so they are called without it
 * held.
 */
#include "LocalSdk.h"

#include <algorithm>
#include <cctype>
#include <chrono>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "LocalLog.h"
#include "PaymentSheet.h"
#include "core/SceneObject.h"
#include "resources/PersistentFolder.h"

namespace nativesdk {
namespace {

using nlohmann::json;

// Payloads can hold exception text or host strings; bad UTF-8 in them is replaced, where the
// default handler would throw.
std::string Dump(const json& node) { return node.dump(-1, ' ', false, json::error_handler_t::replace); }

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  // Needed for text that is all whitespace, since substr would throw for a start of npos.
  // Otherwise "  ab " gives first 2 and last 3, so 3 - 2 + 1 = 2 characters.
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The unsigned char parameter matters: toupper is undefined for negative values, which plain char
// can produce for non-ASCII bytes.
std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// Uses the wall clock because the result is compared with expiresAtUnixMs; it therefore follows
// changes to the system time.
std::int64_t NowUnixMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Has the same five members as a successful result, so a receiver can read them without testing
// which kind it got.
json RedeemFailure(const char* errorCode, const char* message) {
  return {{"ok", false}, {"transactionKey", ""}, {"rewardJson", ""}, {"errorCode", errorCode}, {"message", message}};
}

}  // namespace

// --- state ---------------------------------------------------------------------------------

std::shared_ptr<const LocalConfig> LocalSdk::Config() const {
  // Callers keep the returned pointer while they use products or gift codes found in it, so a
  // later Initialize can swap config_ without leaving those dangling.
  std::lock_guard guard(mutex_);
  return config_;
}

std::optional<LocalSdk::Account> LocalSdk::SignedInAccount() const {
  std::lock_guard guard(mutex_);
  return account_;
}

// Queued lambdas capture a bare this and rely on the self reference added here. The object must be
// owned by a shared_ptr, or shared_from_this throws.
void LocalSdk::Post(WorkerThread::Task task, int delayMs) {
  // Tasks keep this object alive until they have run (or the worker drops them when it stops).
  worker_.Post(
      [self = shared_from_this(), task = std::move(task)] {
        // A standard exception ends just this task and is logged, so it does not escape into the
        // worker.
        try {
          task();
        } catch (const std::exception& e) {
          LogError(std::string("worker task failed: ") + e.what());
        }
      },
      std::chrono::milliseconds(delayMs));
}

// For code on the caller's side: the listener then runs from the worker and not inside the host's
// own call.
void LocalSdk::PostEvent(const std::string& event, std::string payloadJson) {
  Post([this, event, payload = std::move(payloadJson)] { Emit(event, payload); });
}

void LocalSdk::Emit(const std::string& event, const std::string& payloadJson) {
  std::shared_ptr<engine::JavaProxy> listener;
  {
    // The listener is copied under the lock and invoked after it, because it may call back into
    // methods that lock mutex_.
    std::lock_guard guard(mutex_);
    listener = listener_;
  }
  // Events are not kept for later, so the engine has to be attached before Bootstrap to see the
  // start-up events.
  if (!listener) {
    LogWarning("no engine attached; event dropped: " + event);
    return;
  }
  try {
    listener->Invoke("onEngineEvent", {event, payloadJson});
  } catch (const std::exception& e) {
    // Not rethrown, so the steps after an event still run, such as freeing the purchase slot in
    // FinishChosenPurchase.
    LogError("event " + event + " not delivered: " + e.what());
  }
}

engine::JavaValue LocalSdk::CallProvider(const char* method, const engine::JavaArgs& args) {
  std::shared_ptr<engine::JavaProxy> provider;
  {
    std::lock_guard guard(mutex_);
    provider = snapshotProvider_;
  }
  // Unlike Emit, this lets failures through; the callers catch them and turn them into a failed
  // sync, upload or checkpoint.
  if (!provider) throw std::runtime_error("no snapshot provider attached");
  return provider->Invoke(method, args);
}

// --- start-up ------------------------------------------------------------------------------

void LocalSdk::AttachEngine(std::shared_ptr<engine::JavaProxy> listener) {
  std::lock_guard guard(mutex_);
  listener_ = std::move(listener);
}

void LocalSdk::Initialize(const std::string& configJson) {
  LocalConfig parsed;
  try {
    parsed = LocalConfig::Parse(configJson);
  } catch (const ConfigError& e) {
    LogError(std::string("init failed: ") + e.what());
    throw;
  }
  // Created before any member changes: if parsing or this step throws, the previous config and
  // server stay in place.
  auto server = std::make_shared<LocalServer>(engine::PersistentFolder::Path() / LocalServer::FolderName);
  LogInfo("initialized: " + parsed.Summary());
  // Both are set under one lock, as code that finds a config goes on to use the server without
  // testing it.
  std::lock_guard guard(mutex_);
  config_ = std::make_shared<const LocalConfig>(std::move(parsed));
  server_ = std::move(server);
}

bool LocalSdk::InstallBuiltinUi() {
  const auto config = Config();
  return config && config->builtinUi;
}

void LocalSdk::Bootstrap() {
  const auto config = Config();
  if (!config) {
    PostEvent("OnInitResult", Dump({{"ok", false}, {"errorCode", "SDK_NOT_INITIALIZED"}}));
    return;
  }
  {
    // Test and set share one lock, so overlapping calls queue a single SignIn. The later call
    // returns without an event.
    std::lock_guard guard(mutex_);
    if (signingIn_) return;
    signingIn_ = true;
  }
  PostEvent("LoginStateChanged", Dump({{"state", "signing_in"}}));
  Post([this] { SignIn(); }, config->signInDelayMs);
}

void LocalSdk::LoginInteractive() {
  if (!IsSignedIn()) Bootstrap();
}

void LocalSdk::AcceptLegalDocuments() { LogInfo("legal documents accepted"); }

void LocalSdk::SignIn() {
  // Not tested for null: Bootstrap queues this only after it has seen a config, and config_ is
  // replaced but not cleared.
  const auto config = Config();
  {
    // Cleared before the outcome is chosen, so the failing branches, which return early, still
    // allow another Bootstrap.
    std::lock_guard guard(mutex_);
    signingIn_ = false;
  }
  Emit("BootstrapProgress", Dump({{"step", "sign_in"}}));
  switch (config->startup) {
    case StartupOutcome::InitFailure:
      LogWarning("sign-in failed as configured: " + config->startupErrorCode);
      Emit("LoginStateChanged", Dump({{"state", "signed_out"}}));
      Emit("OnInitResult", Dump({{"ok", false}, {"errorCode", config->startupErrorCode}}));
      return;
    // Unlike InitFailure, this sends BootstrapBlocked alone, with no OnInitResult and no login
    // state.
    case StartupOutcome::Blocked:
      LogWarning("start-up blocked as configured: " + config->startupErrorCode);
      Emit("BootstrapBlocked", Dump({{"errorCode", config->startupErrorCode}}));
      return;
    case StartupOutcome::Ready:
      break;
  }
  const Account account{config->userId, config->displayName};
  {
    // Stored before the events below, so a listener that asks IsSignedIn while handling them gets
    // true.
    std::lock_guard guard(mutex_);
    account_ = account;
  }
  LogInfo("signed in as " + account.userId);
  Emit("OnInitResult", Dump({{"ok", true}, {"errorCode", ""}}));
  Emit("LoginStateChanged", Dump({{"state", "signed_in"}, {"userId", account.userId}}));
  // Runs before BootstrapReady, so any restore from the cloud has been tried by the time the host
  // sees that event. Unfinished orders follow last.
  SyncCloudAtBootstrap(account);
  Emit("BootstrapReady", Dump({{"userId", account.userId}, {"displayName", account.displayName}}));
  Redeliver(account);
}

// The cloud copy replaces the local state at start-up unless the local state has changes the
// cloud lacks (then the local state is uploaded) or the cloud copy holds nothing worth keeping.
void LocalSdk::SyncCloudAtBootstrap(const Account& account) {
  std::shared_ptr<LocalServer> server;
  {
    std::lock_guard guard(mutex_);
    // Without a provider there is no local state to compare, so the step is skipped without an
    // event.
    if (!snapshotProvider_) return;
    server = server_;
  }
  try {
    const auto cloud = server->CloudSnapshot(account.userId);
    if (server->IsCloudDirty(account.userId) || !cloud) {
      Upload("bootstrap");
      return;
    }
    if (!CallProvider("hasPersistableData", {*cloud}).AsBool()) {
      Upload("bootstrap");
      return;
    }
    const std::string local = CallProvider("buildSnapshot", {}).AsString();
    // Compares the raw text, so the same content written differently counts as a difference and
    // goes on to the restore.
    if (local == *cloud) {
      Emit("CloudSyncStateChanged", Dump({{"state", "in_sync"}}));
      return;
    }
    const std::string migrated = CallProvider("migrateSnapshot", {*cloud}).AsString();
    // The local snapshot goes along as the state the decision was based on. A false answer means
    // nothing was applied and is reported as restore_skipped, not as a failure.
    const bool applied = CallProvider("tryApplySnapshot", {local, migrated}).AsBool();
    LogInfo(applied ? "cloud snapshot restored" : "local state changed meanwhile; cloud snapshot not applied");
    Emit("CloudSyncStateChanged", Dump({{"state", applied ? "restored" : "restore_skipped"}}));
  } catch (const std::exception& e) {
    // Handled here so that a failed sync does not stop the sign-in; BootstrapReady still follows.
    LogWarning(std::string("cloud sync at bootstrap failed: ") + e.what());
    Emit("CloudSyncStateChanged", Dump({{"state", "failed"}, {"message", e.what()}}));
  }
}

void LocalSdk::Redeliver(const Account& account) {
  std::shared_ptr<LocalServer> server;
  {
    std::lock_guard guard(mutex_);
    server = server_;
  }
  for (const auto& order : server->OrdersToRedeliver(account.userId)) {
    LogInfo("delivering unfinished order " + order.transactionKey + " again");
    // The same event as for a new purchase, told apart by source "recovery". It carries the
    // order's own key, which the host hands back to FinishPurchase.
    Emit("PurchaseVerified", Dump({{"transactionKey", order.transactionKey},
                                   {"authorityMode", "DIRECT_GAMECENTER"},
                                   {"clientPurchaseId", order.clientPurchaseId},
                                   {"productId", order.productId},
                                   {"rewardJson", order.rewardJson},
                                   {"source", "recovery"}}));
  }
}

bool LocalSdk::IsSignedIn() { return SignedInAccount().has_value(); }

std::optional<std::string> LocalSdk::GetUserId() {
  // Tests and reads one copy, so a sign-out in between cannot leave an empty account to read from.
  auto account = SignedInAccount();
  return account ? std::optional(account->userId) : std::nullopt;
}

std::optional<std::string> LocalSdk::GetDisplayName() {
  auto account = SignedInAccount();
  return account ? std::optional(account->displayName) : std::nullopt;
}

// --- purchases -----------------------------------------------------------------------------

void LocalSdk::StartPurchase(const std::string& productId) { StartConsumablePurchase(productId, ""); }

// False means the SDK is not ready or payments are off, and no event follows. True means the
// outcome arrives as an event, which includes the busy and unknown-product failures.
bool LocalSdk::StartConsumablePurchase(const std::string& productId, const std::string& clientPurchaseId) {
  const auto config = Config();
  if (!config || !IsSignedIn() || !config->paymentsEnabled) return false;
  const LocalProduct* product = config->FindProduct(productId);
  {
    // The slot is tested and taken under one lock, so two calls cannot both start. Busy is tested
    // first and is reported even for an unknown product.
    std::lock_guard guard(mutex_);
    if (purchaseInFlight_) {
      PostEvent("PurchaseStartFailed", Dump({{"errorCode", "PURCHASE_BUSY"}, {"clientPurchaseId", clientPurchaseId}}));
      return true;
    }
    // Taken only for a known product, since nothing would release it otherwise. An empty
    // clientPurchaseId, as StartPurchase passes, still occupies the slot.
    if (product) purchaseInFlight_ = clientPurchaseId;
  }
  if (!product) {
    PostEvent("PurchaseStartFailed",
              Dump({{"errorCode", "PAYMENT_PRODUCT_INVALID"}, {"clientPurchaseId", clientPurchaseId}}));
    return true;
  }
  LogInfo("purchase started: " + productId);
  PostEvent("PurchaseStarted", Dump({{"productId", productId}, {"clientPurchaseId", clientPurchaseId}}));
  PostEvent("PaymentUiStateChanged", Dump({{"visible", true}}));
  if (config->purchaseOutcome == PurchaseOutcome::Sheet) {
    // The sheet must not keep the SDK alive, so its callback holds a weak pointer and does nothing
    // once the SDK is gone. The bare pointer inside the task is covered by the reference Post
    // holds.
    std::weak_ptr<LocalSdk> weak = weak_from_this();
    sheet_ = &PaymentSheet::Open(productId, "$" + product->priceUsd, [weak, productId, clientPurchaseId](bool bought) {
      if (auto sdk = weak.lock())
        sdk->Post([sdk = sdk.get(), productId, clientPurchaseId, bought] {
          sdk->FinishChosenPurchase(productId, clientPurchaseId,
                                    bought ? PurchaseOutcome::Verified : PurchaseOutcome::Canceled);
        });
    });
  } else {
    // A configured outcome needs no click; purchaseDelayMs applies here and not to the sheet,
    // which waits for the player.
    Post([this, productId, clientPurchaseId,
          outcome = config->purchaseOutcome] { FinishChosenPurchase(productId, clientPurchaseId, outcome); },
         config->purchaseDelayMs);
  }
  return true;
}

void LocalSdk::FinishChosenPurchase(const std::string& productId, const std::string& clientPurchaseId,
                                    PurchaseOutcome outcome) {
  const auto config = Config();
  const auto account = SignedInAccount();
  const LocalProduct* product = config->FindProduct(productId);
  const json base = {{"clientPurchaseId", clientPurchaseId}, {"productId", productId}};
  // The player may have signed out, or the config may have changed, since the purchase started. It
  // then ends as a start failure with SDK_NOT_READY.
  if (!account || !product) outcome = PurchaseOutcome::StartFailure;
  switch (outcome) {
    // StartConsumablePurchase turns Sheet into Verified or Canceled before calling, so this label
    // only completes the switch.
    case PurchaseOutcome::Sheet:
    case PurchaseOutcome::Verified: {
      std::shared_ptr<LocalServer> server;
      {
        std::lock_guard guard(mutex_);
        server = server_;
      }
      // The order is recorded before its event goes out, so a listener can call FinishPurchase
      // with the key straight away.
      const auto order = server->CreateVerifiedOrder(account->userId, productId, clientPurchaseId, product->rewardJson);
      LogInfo("purchase verified: " + productId + " as " + order.transactionKey);
      json payload = base;
      payload.update({{"transactionKey", order.transactionKey},
                      {"authorityMode", "DIRECT_GAMECENTER"},
                      {"rewardJson", order.rewardJson},
                      {"source", "purchase"}});
      Emit("PurchaseVerified", Dump(payload));
      break;
    }
    case PurchaseOutcome::Canceled:
      Emit("PurchaseCanceled", Dump(base));
      break;
    case PurchaseOutcome::Pending:
      Emit("PurchasePending", Dump(base));
      break;
    case PurchaseOutcome::StartFailure: {
      json payload = base;
      payload["errorCode"] = account && product ? config->startFailureCode : "SDK_NOT_READY";
      Emit("PurchaseStartFailed", Dump(payload));
      break;
    }
    // Shares its event name with StartFailure; billingResponseCode is present only in this case.
    case PurchaseOutcome::BillingError: {
      json payload = base;
      payload.update({{"errorCode", "BILLING_ERROR"}, {"billingResponseCode", config->billingResponseCode}});
      Emit("PurchaseStartFailed", Dump(payload));
      break;
    }
  }
  {
    // Released after the outcome event but before the UI event. A purchase started while handling
    // the outcome is still answered with PURCHASE_BUSY; one started on visible=false finds the
    // slot free.
    std::lock_guard guard(mutex_);
    purchaseInFlight_.reset();
  }
  Emit("PaymentUiStateChanged", Dump({{"visible", false}}));
}

void LocalSdk::RegisterConsumableProducts(const std::string& productsJson) {
  // Parsed only to count the entries for the log: text that is not a JSON array counts as 0 and is
  // stored unchanged all the same.
  const json products = json::parse(productsJson, nullptr, false);
  LogInfo(fmt::format("registered {} consumable products", products.is_array() ? products.size() : 0));
  std::lock_guard guard(mutex_);
  registeredProductsJson_ = productsJson;
}

bool LocalSdk::CanUsePayments() {
  // Fetched before locking, because Config takes mutex_ itself.
  const auto config = Config();
  std::lock_guard guard(mutex_);
  // Also false while a purchase runs, whereas StartConsumablePurchase returns true then and
  // reports busy by event.
  return config && config->paymentsEnabled && account_ && !purchaseInFlight_;
}

std::string LocalSdk::GetLocalizedProductPrice(const std::string& productId) {
  const auto config = Config();
  const LocalProduct* product = config ? config->FindProduct(productId) : nullptr;
  // A price of "4.99" gives "$4.99"; an empty string means there is no config or no such product.
  return product ? "$" + product->priceUsd : "";
}

void LocalSdk::FinishPurchase(const std::string& transactionKey, bool localHandled) {
  Post([this, transactionKey, localHandled] {
    const auto account = SignedInAccount();
    std::shared_ptr<LocalServer> server;
    {
      std::lock_guard guard(mutex_);
      server = server_;
    }
    // No order comes back when nobody is signed in or the server returns none; the event is still
    // sent, as unknown_transaction.
    const auto order =
        account && server ? server->FinishOrder(account->userId, transactionKey, localHandled) : std::nullopt;
    std::string state = "unknown_transaction";
    // Anything but Consumed is reported as kept_for_recovery.
    if (order) state = order->state == LocalServer::OrderState::Consumed ? "consumed" : "kept_for_recovery";
    LogInfo("purchase " + transactionKey + " finished: " + state);
    Emit("PurchaseFinished",
         Dump({{"transactionKey", transactionKey}, {"localHandled", localHandled}, {"finalizationState", state}}));
  });
}

// --- cloud ---------------------------------------------------------------------------------

void LocalSdk::SetSnapshotProvider(std::shared_ptr<engine::JavaProxy> provider) {
  // Set it before sign-in: SyncCloudAtBootstrap runs once per sign-in and skips its work without a
  // provider.
  std::lock_guard guard(mutex_);
  snapshotProvider_ = std::move(provider);
}

void LocalSdk::MarkCloudDirty(const std::string& reason) {
  const auto config = Config();
  if (!config) return;
  bool queue = false;
  {
    // Only the call that finds the flag clear queues an upload. With a delay of 3000 ms, marks at
    // 0, 1000 and 2000 ms share the upload due at 3000; it counts from the first mark and reports
    // that mark's reason.
    std::lock_guard guard(mutex_);
    queue = !deferredUploadQueued_;
    deferredUploadQueued_ = true;
  }
  Post([this, reason] {
    const auto account = SignedInAccount();
    std::shared_ptr<LocalServer> server;
    {
      std::lock_guard guard(mutex_);
      server = server_;
    }
    if (account) server->SetCloudDirty(account->userId, true);
    Emit("CloudSyncStateChanged", Dump({{"state", "dirty"}, {"reason", reason}}));
  });
  // One deferred upload covers every change marked before it runs.
  if (queue)
    Post(
        [this, reason] {
          {
            // Cleared before the upload starts, so a change marked while it runs queues another
            // upload instead of relying on a snapshot that may lack it.
            std::lock_guard guard(mutex_);
            deferredUploadQueued_ = false;
          }
          Upload(reason);
        },
        config->cloudDeferredUploadMs);
}

void LocalSdk::SaveCloudNow(const std::string& reason) {
  // Leaves a queued deferred upload alone; that one still runs at its own time.
  Post([this, reason] { Upload(reason); });
}

void LocalSdk::Upload(const std::string& reason) {
  const auto account = SignedInAccount();
  std::shared_ptr<LocalServer> server;
  {
    std::lock_guard guard(mutex_);
    // Returns without an event. Past this point the server is set, since an account exists only
    // after Initialize.
    if (!snapshotProvider_ || !account) return;
    server = server_;
  }
  try {
    const std::string snapshot = CallProvider("buildSnapshot", {}).AsString();
    // Stored first and unmarked second, so a failed store cannot leave the change looking
    // uploaded.
    server->StoreCloudSnapshot(account->userId, snapshot);
    server->SetCloudDirty(account->userId, false);
    LogInfo(fmt::format("cloud snapshot uploaded ({}, {} bytes)", reason, snapshot.size()));
    Emit("CloudSyncStateChanged", Dump({{"state", "uploaded"}, {"reason", reason}}));
  } catch (const std::exception& e) {
    // The change stays marked, so the next upload or start-up sends it.
    server->SetCloudDirty(account->userId, true);
    LogWarning(std::string("cloud upload failed: ") + e.what());
    Emit("CloudSyncStateChanged", Dump({{"state", "failed"}, {"reason", reason}, {"message", e.what()}}));
  }
}

bool LocalSdk::CheckpointCloudLocal() {
  try {
    // Runs in the caller's own call, not on the worker. The snapshot is built before locking
    // because CallProvider takes mutex_; a missing provider ends in the false below.
    const std::string snapshot = CallProvider("buildSnapshot", {}).AsString();
    std::lock_guard guard(mutex_);
    localCheckpoint_ = snapshot;
    return true;
  } catch (const std::exception& e) {
    LogWarning(std::string("local checkpoint failed: ") + e.what());
    return false;
  }
}

std::optional<std::string> LocalSdk::GetCachedRemoteSnapshot() {
  const auto account = SignedInAccount();
  std::shared_ptr<LocalServer> server;
  {
    std::lock_guard guard(mutex_);
    server = server_;
  }
  // Can be called before Initialize, hence the test of server too.
  if (!account || !server) return std::nullopt;
  return server->CloudSnapshot(account->userId);
}

// --- gift codes, catalog, telemetry --------------------------------------------------------

void LocalSdk::RedeemCode(const std::string& code) {
  const auto config = Config();
  PostEvent("RedeemStateChanged", Dump({{"state", "redeeming"}}));
  // Queued even without a config, so the caller still gets a RedeemResult, here AUTH_FAILED, and
  // the closing idle state.
  Post([this, code] { Redeem(code); }, config ? config->redeemDelayMs : 0);
}

void LocalSdk::Redeem(const std::string& code) {
  const auto config = Config();
  const auto account = SignedInAccount();
  // Input and configured codes are both compared in upper case, so " abc1 " finds "Abc1".
  const std::string wanted = Upper(Trim(code));
  json result;
  const LocalGiftCode* entry = nullptr;
  // The loop does not stop at a match, so among codes that differ only in case the last one
  // counts.
  if (config)
    for (const auto& candidate : config->giftCodes)
      if (Upper(candidate.code) == wanted) entry = &candidate;
  std::shared_ptr<LocalServer> server;
  {
    std::lock_guard guard(mutex_);
    server = server_;
  }
  // The order matters: this test covers the later uses of account and server, and the test for a
  // missing entry comes before anything reads entry.
  if (!config || !account) {
    result = RedeemFailure("AUTH_FAILED", "not signed in");
  } else if (wanted.empty()) {
    result = RedeemFailure("EMPTY_INPUT", "code is empty");
  } else if (!entry) {
    result = RedeemFailure("REDEEM_INVALID_CODE", "code not found");
  } else if (entry->ended) {
    result = RedeemFailure("ACTIVITY_UNAVAILABLE", "this gift code event is closed");
  } else if (entry->expiresAtUnixMs && NowUnixMilliseconds() >= *entry->expiresAtUnixMs) {
    // The expiry moment itself already counts as expired, because the comparison is >=.
    result = RedeemFailure("SERVER_REJECTED", "this gift code has expired");
  } else if (server->GiftCodeUses(entry->code, account->userId) >= entry->usesPerAccount) {
    // With usesPerAccount 1, the first try sees 0 uses and passes; the second sees 1 and ends
    // here.
    result = RedeemFailure("SERVER_REJECTED", "you have reached the usage limit for this code");
  } else if (entry->totalUses && server->GiftCodeTotalUses(entry->code) >= *entry->totalUses) {
    result = RedeemFailure("SERVER_REJECTED", "usage limit reached");
  } else {
    // Recorded under the configured spelling, not the typed one, so uses typed in different ways
    // add up.
    const std::string key = server->RecordGiftCodeUse(entry->code, account->userId);
    result = {
        {"ok", true}, {"transactionKey", key}, {"rewardJson", entry->rewardJson}, {"errorCode", ""}, {"message", "ok"}};
  }
  // Each branch above sets ok and errorCode, which these typed reads depend on.
  LogInfo(
      fmt::format("gift code redeemed: ok={} {}", result["ok"].get<bool>(), result["errorCode"].get<std::string>()));
  Emit("RedeemResult", Dump(result));
  Emit("RedeemStateChanged", Dump({{"state", "idle"}}));
}

void LocalSdk::RequestStoreCatalog(const std::string& requestId, std::shared_ptr<engine::JavaProxy> callback) {
  const auto config = Config();
  // The task holds the callback, which keeps it alive over the delay; requestId comes back with
  // the answer so the host can match them.
  Post([this, requestId, callback] { AnswerCatalog(requestId, callback); }, config ? config->catalogDelayMs : 0);
}

void LocalSdk::AnswerCatalog(const std::string& requestId, const std::shared_ptr<engine::JavaProxy>& callback) {
  // Without a callback the StoreCatalogResult event is left out as well.
  if (!callback) return;
  const auto config = Config();
  json envelope;
  if (!config || !IsSignedIn()) {
    envelope = {{"httpStatus", 0},
                {"code", -1},
                {"message", "not signed in"},
                {"data", json::object()},
                {"error_code", "SDK_NOT_READY"}};
  } else if (config->catalogHttpStatus < 200 || config->catalogHttpStatus > 299) {
    // Statuses outside 200 to 299 land here, so 304 gives an error envelope with empty data. The
    // configured status is passed on unchanged.
    envelope = {
        {"httpStatus", config->catalogHttpStatus}, {"code", -1}, {"message", "server error"}, {"data", json::object()}};
  } else {
    // This parse may use the throwing form: the text is either the built-in default or the output
    // of ReadCatalog, both valid JSON.
    envelope = {{"httpStatus", config->catalogHttpStatus},
                {"code", 0},
                {"message", "ok"},
                {"data", json::parse(config->catalogDataJson)}};
  }
  // The event carries just the status; the full envelope goes to the callback afterwards.
  Emit("StoreCatalogResult", Dump({{"requestId", requestId}, {"httpStatus", envelope["httpStatus"]}}));
  try {
    callback->Invoke("onStoreCatalogResult", {requestId, Dump(envelope)});
  } catch (const std::exception& e) {
    LogError(std::string("catalog answer not delivered: ") + e.what());
  }
}

void LocalSdk::TrackEvent(const std::string& /*name*/, const std::string& /*propertiesJson*/) {
  // Only the number of events is kept; name and properties are dropped.
  std::lock_guard guard(mutex_);
  ++trackedEvents_;
}

void LocalSdk::FlushTelemetry() {
  int count = 0;
  {
    std::lock_guard guard(mutex_);
    // Read and reset in one step under the lock, so an event tracked meanwhile counts in this
    // flush or the next, not in both.
    count = std::exchange(trackedEvents_, 0);
  }
  PostEvent("TelemetryStateChanged", Dump({{"state", "flushed"}, {"events", count}}));
}

// --- account and host ----------------------------------------------------------------------

bool LocalSdk::SignOut() {
  std::string userId;
  {
    std::lock_guard guard(mutex_);
    // Copied before the reset for the log line. Tasks already queued look up the account when they
    // run, so they see the sign-out.
    if (account_) userId = account_->userId;
    account_.reset();
  }
  LogInfo(userId.empty() ? "sign-out without an account" : "signed out " + userId);
  PostEvent("LoginStateChanged", Dump({{"state", "signed_out"}}));
  return true;
}

// On this machine the stand-in cannot restart the application, so it signs out and lets the
// host rebuild its start-up.
bool LocalSdk::SignOutAndRestart() {
  SignOut();
  return false;
}

// False tells the host that no restart took place.
bool LocalSdk::RestartApplication() { return false; }

void LocalSdk::RequestBootstrapExit(const std::string& reason) {
  // Only passes the request on; no state changes here.
  PostEvent("BootstrapExitRequested", Dump({{"reason", reason}}));
}

// The host callbacks only log: pausing or stopping uploads nothing and leaves the worker running
// until Shutdown.
void LocalSdk::OnHostResume() { LogInfo("host resumed"); }
void LocalSdk::OnHostPause() { LogInfo("host paused"); }
void LocalSdk::OnHostStop() { LogInfo("host stopped"); }
void LocalSdk::OnHostDestroy() { LogInfo("host destroyed"); }

void LocalSdk::Shutdown() {
  // Stopped before the sheet is removed. Queued tasks hold references to this object, and dropping
  // them releases those.
  worker_.Stop();
  // Destroys the sheet's owner and not just the sheet, unless a closing sheet is already on its
  // way out.
  if (auto* sheet = sheet_.Get(); sheet && !sheet->IsDestroying()) engine::SceneObject::Destroy(&sheet->Owner());
}

PaymentSheet* LocalSdk::OpenSheet() const {
  PaymentSheet* sheet = sheet_.Get();
  // A sheet that is being destroyed counts as closed, so callers do not act on one that is about
  // to vanish.
  return sheet && !sheet->IsDestroying() ? sheet : nullptr;
}

}  // namespace nativesdk
