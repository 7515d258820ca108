/*
 * Forwards a static facade to one native bridge object held in process-wide state. Initialize
 * creates the bridge and marks the state ready; without a bridge the void wrappers do nothing, the
 * bool ones give false and the text ones their fallback. Catalog requests take a path of their
 * own: a proxy is put in a locked list, handed to the bridge, and taken out again through
 * ForgetStoreCatalogProxy. Events go the other way, from Emit to the handlers in OnEvent.
 */
#include "Runtime/TrelvoSdkEngine.h"

#include <algorithm>
#include <mutex>
#include <random>
#include <vector>

#include <fmt/format.h>

#include "Runtime/EngineEventProxy.h"
#include "Runtime/EngineMainThreadDispatcher.h"
#include "Runtime/Json.h"
#include "Runtime/SdkEvents.h"
#include "Runtime/SnapshotProxy.h"
#include "android/JavaInterop.h"
#include "core/Log.h"

namespace TrelvoSDK {
namespace {

using engine::JavaValue;

// _bridge and _initialized belong to the main thread; the catalog proxies are also reached from
// native threads, under their own lock.
struct FacadeState {
  std::shared_ptr<engine::JavaObject> bridge;
  bool initialized = false;
  std::mutex catalogLock;
  // These references keep a proxy owned on this side while its request waits, and their number is
  // what PendingStoreCatalogRequests reports.
  std::vector<std::shared_ptr<StoreCatalogProxy>> catalogProxies;
};

// The state is built on first use, so a call made during static initialisation elsewhere finds it
// ready; C++ makes that first construction thread-safe.
FacadeState& State() {
  static FacadeState state;
  return state;
}

template <class... A>
void CallVoid(std::string_view method, A&&... args) {
  if (auto& bridge = State().bridge) bridge->Call(method, std::forward<A>(args)...);
}

template <class... A>
bool CallBool(std::string_view method, A&&... args) {
  // A missing bridge reads as false, the same as a native false; HasBridge tells the two apart.
  auto& bridge = State().bridge;
  return bridge && bridge->Call(method, std::forward<A>(args)...).AsBool();
}

// fallback without a bridge and for a null answer.
template <class... A>
std::string CallText(std::string_view fallback, std::string_view method, A&&... args) {
  auto& bridge = State().bridge;
  if (!bridge) return std::string(fallback);
  const JavaValue answer = bridge->Call(method, std::forward<A>(args)...);
  // An empty answer is not null and is returned as empty, even where the fallback is "{}".
  return answer.IsNull() ? std::string(fallback) : answer.AsString();
}

// A restart request that fails is logged and reads as "no restart", so the caller goes on.
bool CallRestart(std::string_view method) {
  try {
    return CallBool(method);
  } catch (const std::exception& e) {
    engine::Log::Error(fmt::format("[TrelvoSDK] {} failed: {}", method, e.what()));
    return false;
  }
}

// A new random 128-bit identifier as 32 lowercase hex digits.
std::string NewRequestId() {
  // The generator is seeded once and then used without a lock, so identifiers have to be made on
  // one thread, as the facade's main-thread rule provides.
  static std::mt19937_64 generator{std::random_device{}()};
  // Padding each half to 16 digits keeps the length at 32: a half of 255 becomes 00000000000000ff.
  return fmt::format("{:016x}{:016x}", generator(), generator());
}

// Queues the not-ready answer instead of calling completed here, so a caller sees the same later
// delivery whether or not a request could be made. An empty callback queues nothing.
void CompleteLater(StoreCatalogCompleted completed) {
  if (!completed) return;
  EngineMainThreadDispatcher::Enqueue(
      [completed = std::move(completed)] { completed(std::string(TrelvoSdkEngine::StoreCatalogNotReadyJson)); });
}

}  // namespace

bool TrelvoSdkEngine::Initialize(const std::string& configJson) {
  auto& s = State();
  if (s.initialized) return true;
  try {
    // A call from another thread stops here, before the bridge or the initialized flag is changed.
    if (!EngineMainThreadDispatcher::InitializeOnMainThread()) {
      engine::Log::Error("[TrelvoSDK] Initialize must be called from the Engine main thread.");
      return false;
    }
    const auto activity = engine::JavaInterop::GetStaticField(PlayerClass, CurrentActivityField).AsObject();
    // A bridge left by an attempt that failed further down is used again, so a retry makes no
    // second one; after ResetForColdStart a new one is made.
    if (!s.bridge) s.bridge = engine::JavaInterop::NewObject(BridgeClass);
    // The event proxy is attached before initialize is called, so events raised during that call
    // already have a receiver.
    s.bridge->Call("attachEngine", std::make_shared<EngineEventProxy>());
    s.bridge->Call("initialize", activity, configJson);
    // Set last: a throw from a call above leaves it false, and the next Initialize tries again.
    s.initialized = true;
    return true;
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("[TrelvoSDK] init failed: ") + e.what());
    Emit(std::string(SdkEvents::OnInitResult), Json::Object({"ok", false, "errorCode", "CONFIG_INVALID"}));
    return false;
  }
}

bool TrelvoSdkEngine::IsInitialized() { return State().initialized; }
bool TrelvoSdkEngine::HasBridge() { return State().bridge != nullptr; }

bool TrelvoSdkEngine::InstallBuiltinUi() { return CallBool("installBuiltinUi"); }
void TrelvoSdkEngine::Bootstrap() { CallVoid("bootstrap"); }
void TrelvoSdkEngine::LoginInteractive() { CallVoid("loginInteractive"); }
void TrelvoSdkEngine::AcceptLegalDocuments() { CallVoid("acceptLegalDocuments"); }
bool TrelvoSdkEngine::IsSignedIn() { return CallBool("isSignedIn"); }
std::string TrelvoSdkEngine::GetUserId() { return CallText("", "getUserId"); }
std::string TrelvoSdkEngine::GetDisplayName() { return CallText("", "getDisplayName"); }

void TrelvoSdkEngine::StartPurchase(const std::string& productId) { CallVoid("startPurchase", productId); }

bool TrelvoSdkEngine::StartConsumablePurchase(const std::string& productId, const std::string& clientPurchaseId) {
  // The bridge alone is not enough here, since a failed Initialize can leave one behind.
  if (!State().initialized) return false;
  return CallBool("startConsumablePurchase", productId, clientPurchaseId);
}

void TrelvoSdkEngine::RegisterConsumableProducts(const std::string& productsJson) {
  CallVoid("registerConsumableProducts", productsJson);
}
bool TrelvoSdkEngine::CanUsePayments() { return CallBool("canUsePayments"); }
std::string TrelvoSdkEngine::GetLocalizedProductPrice(const std::string& productId) {
  return CallText("", "getLocalizedProductPrice", productId);
}
void TrelvoSdkEngine::FinishPurchase(const std::string& transactionKey, bool localHandled) {
  CallVoid("finishPurchase", transactionKey, localHandled);
}

// Without a bridge the provider is not remembered, so this call has to follow an Initialize that
// made one and be repeated after a cold-start reset. A null provider still reaches the native
// side, as a null proxy.
void TrelvoSdkEngine::SetSnapshotProvider(std::shared_ptr<TrelvoSdkSnapshotProvider> provider) {
  if (!State().bridge) return;
  std::shared_ptr<SnapshotProxy> proxy;
  if (provider) proxy = std::make_shared<SnapshotProxy>(std::move(provider));
  CallVoid("setSnapshotProvider", proxy);
}

void TrelvoSdkEngine::MarkCloudDirty(const std::string& reason) { CallVoid("markCloudDirty", reason); }
void TrelvoSdkEngine::SaveCloudNow(const std::string& reason) { CallVoid("saveCloudNow", reason); }
bool TrelvoSdkEngine::CheckpointCloudLocal() { return CallBool("checkpointCloudLocal"); }
// The fallback is an empty JSON object and not empty text, so it still parses as JSON.
std::string TrelvoSdkEngine::GetCachedRemoteSnapshot() { return CallText("{}", "getCachedRemoteSnapshot"); }

void TrelvoSdkEngine::RedeemCode(const std::string& code) { CallVoid("redeemCode", code); }
void TrelvoSdkEngine::FinishRedeem(const std::string& transactionKey) { CallVoid("finishRedeem", transactionKey); }
void TrelvoSdkEngine::TrackEvent(const std::string& name, const std::string& propertiesJson) {
  CallVoid("trackEvent", name, propertiesJson);
}
void TrelvoSdkEngine::FlushTelemetry() { CallVoid("flushTelemetry"); }

void TrelvoSdkEngine::RequestStoreCatalog(StoreCatalogCompleted completed) {
  auto& s = State();
  if (!s.bridge) {
    CompleteLater(std::move(completed));
    return;
  }
  // completed is copied here, not moved, because the catch below still needs it for the not-ready
  // answer.
  auto proxy = std::make_shared<StoreCatalogProxy>(NewRequestId(), completed);
  {
    // The proxy is listed before the native call, since the answer may arrive on another thread
    // before that call returns; listed later, it could miss its own removal and stay pending. The
    // lock is released before the call, so an early answer can take it.
    std::lock_guard guard(s.catalogLock);
    s.catalogProxies.push_back(proxy);
  }
  try {
    s.bridge->Call("requestStoreCatalog", proxy->RequestId(), proxy);
  } catch (const std::exception& e) {
    // The entry is withdrawn first, so a failed request no longer counts as pending when its
    // not-ready answer is queued.
    ForgetStoreCatalogProxy(proxy.get());
    engine::Log::Error(std::string("[TrelvoSDK] requestStoreCatalog failed: ") + e.what());
    CompleteLater(std::move(completed));
  }
}

bool TrelvoSdkEngine::SignOut() { return CallBool("signOut"); }
bool TrelvoSdkEngine::SignOutAndRestart() { return CallRestart("signOutAndRestart"); }
bool TrelvoSdkEngine::RestartApplication() { return CallRestart("restartApplication"); }

void TrelvoSdkEngine::ResetForColdStart() {
  auto& s = State();
  // The flag and the bridge are cleared together, so IsInitialized does not report true without a
  // bridge.
  s.initialized = false;
  s.bridge.reset();
}

void TrelvoSdkEngine::RequestBootstrapExit(const std::string& reason) { CallVoid("requestBootstrapExit", reason); }

void TrelvoSdkEngine::OnHostResume() { CallVoid("onHostResume"); }
void TrelvoSdkEngine::OnHostPause() { CallVoid("onHostPause"); }
void TrelvoSdkEngine::OnHostStop() { CallVoid("onHostStop"); }
void TrelvoSdkEngine::OnHostDestroy() { CallVoid("onHostDestroy"); }

void TrelvoSdkEngine::Emit(const std::string& event, const std::string& payloadJson) {
  // The loop walks a copy, so handlers added or removed by a running handler take effect at the
  // next Emit.
  for (const auto& handler : OnEvent.Copy()) {
    try {
      handler(event, payloadJson);
    } catch (const std::exception& e) {
      engine::Log::Error(std::string("[TrelvoSDK] handler error: ") + e.what());
    } catch (...) {
      // This clause takes what does not derive from std::exception, so such a throw cannot stop
      // the loop either.
      engine::Log::Error("[TrelvoSDK] handler error: unknown failure");
    }
  }
}

std::size_t TrelvoSdkEngine::PendingStoreCatalogRequests() {
  auto& s = State();
  std::lock_guard guard(s.catalogLock);
  return s.catalogProxies.size();
}

void TrelvoSdkEngine::ResetForTests() {
  ResetForColdStart();
  OnEvent.Clear();
  auto& s = State();
  // Declared before the guard, this vector is destroyed after it, so the proxies are released with
  // the lock already free. std::mutex is not recursive: a destructor that needed the same lock
  // would otherwise deadlock.
  std::vector<std::shared_ptr<StoreCatalogProxy>> dropped;
  std::lock_guard guard(s.catalogLock);
  dropped.swap(s.catalogProxies);
}

// Finds the proxy by address. One that is not listed is ignored, so a second call for the same
// proxy, or a call after ResetForTests has emptied the list, does nothing.
void TrelvoSdkEngine::ForgetStoreCatalogProxy(const StoreCatalogProxy* proxy) {
  std::shared_ptr<StoreCatalogProxy> keep;  // released after the lock, in case it is the last owner
  auto& s = State();
  {
    std::lock_guard guard(s.catalogLock);
    auto it =
        std::find_if(s.catalogProxies.begin(), s.catalogProxies.end(), [&](const auto& p) { return p.get() == proxy; });
    if (it == s.catalogProxies.end()) return;
    keep = std::move(*it);
    s.catalogProxies.erase(it);
  }
}

}  // namespace TrelvoSDK
