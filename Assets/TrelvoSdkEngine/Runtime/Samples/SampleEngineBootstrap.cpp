/*
 * Brings the SDK up from a scene component and answers its events. OnCreate records the config
 * path, the next activation starts LoadConfig, and a successful read leads to InitializeSdk, which
 * subscribes HandleEvent before it calls Bootstrap. Purchase and grant events go on to
 * HandlePurchaseResult, which remembers handled keys and finishes the purchase. Separately, a
 * store catalog is chosen from remote, cached or fallback text and registered, and pause and quit
 * callbacks are passed on to the SDK.
 */
#include "Runtime/Samples/SampleEngineBootstrap.h"

#include <utility>

#include <fmt/format.h>

#include "Runtime/EngineMainThreadDispatcher.h"
#include "Runtime/JsonTree.h"
#include "Runtime/PurchaseResult.h"
#include "Runtime/Samples/SampleText.h"
#include "Runtime/SdkEvents.h"
#include "Runtime/TrelvoSdkEngine.h"
#include "core/Log.h"
#include "core/Time.h"
#include "resources/AssetPaths.h"
#include "resources/LocalFileRequest.h"
#include "resources/Preferences.h"

namespace TrelvoSDK::Samples {
namespace {

bool IsBlank(const std::string& text) { return text.find_first_not_of(" \t\n\r\f\v") == std::string::npos; }

// Not blank, parses, and has a `products` array.
bool IsCatalogJson(const std::string& text) {
  if (IsBlank(text)) return false;
  const auto root = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  const auto* products = JsonTree::Member(root, "products");
  return products && products->is_array();
}

struct InvalidCatalog : std::runtime_error {
  InvalidCatalog() : std::runtime_error("invalid store product entry") {}
};

}  // namespace

void SampleEngineBootstrap::OnCreate() {
  EngineMainThreadDispatcher::EnsureExists();
  _configPath = engine::StreamingAssets::Path() + "/" + std::string(ConfigFile);
  startPending_ = true;
}

// Routines can run once the component is active, which follows its creation call at once.
void SampleEngineBootstrap::OnActivated() {
  // The exchange clears the flag as it reads it, so a later deactivation and activation does not
  // load the config again.
  if (!std::exchange(startPending_, false)) return;
  StartRoutine(LoadConfig());
}

engine::Routine SampleEngineBootstrap::LoadConfig() {
  auto request = engine::LocalFileRequest::Start(_configPath);
  const double deadline = engine::Time::RealTimeSinceStartup() + ConfigLoadTimeoutSeconds;
  while (!request->IsDone()) {
    if (engine::Time::RealTimeSinceStartup() > deadline) {
      engine::Log::Error("[TrelvoSDK] config load timed out; aborting bootstrap");
      request->Release();
      co_return;
    }
    co_await engine::NextFrame{};
  }
  if (!request->Succeeded()) {
    engine::Log::Error("[TrelvoSDK] config load failed: " + request->Error());
    co_return;
  }
  InitializeSdk(request->Text());
}

void SampleEngineBootstrap::InitializeSdk(const std::string& configJson) {
  if (!TrelvoSdkEngine::Initialize(configJson)) {
    engine::Log::Error("[TrelvoSDK] initialization failed; check trelvosdk_direct_config.json");
    return;
  }
  // Subscribed after initialising, so a failure event emitted during it is not seen here.
  TrelvoSdkEngine::OnEvent.Add(SdkEventHandler::Of<&SampleEngineBootstrap::HandleEvent>(this));
  if (!TrelvoSdkEngine::InstallBuiltinUi())
    engine::Log::Warning("[TrelvoSDK] built-in UI unavailable; host UI fallback is active.");
  // Installed before Bootstrap so that the provider is already in place when events arrive;
  // HandlePurchaseResult needs it to apply a reward.
  _snapshotProvider = std::make_shared<SampleSnapshotProvider>();
  TrelvoSdkEngine::SetSnapshotProvider(_snapshotProvider);
  TrelvoSdkEngine::Bootstrap();
}

void SampleEngineBootstrap::HandleEvent(const std::string& event, const std::string& payloadJson) {
  if (event == SdkEvents::BootstrapReady) {
    engine::Log::Info("[TrelvoSDK] ready: " + TrelvoSdkEngine::GetUserId());
  } else if (event == SdkEvents::PurchaseVerified || event == SdkEvents::ServerGrantResult) {
    HandlePurchaseResult(event, payloadJson);
  } else if (event == SdkEvents::BootstrapExitRequested) {
    engine::Log::Info("[TrelvoSDK] exit requested — host decides the action");
  }
  // TermsRequired and every other event: nothing to do in this host.
}

void SampleEngineBootstrap::HandlePurchaseResult(const std::string& event, const std::string& payloadJson) {
  const auto result = PurchaseResult::Parse(payloadJson);
  // A non-empty grant id wins over the transaction key: "g1" with "t1" records "g1", while an
  // empty grant id records "t1".
  const std::string key = result.GrantId && !result.GrantId->empty() ? *result.GrantId : result.TransactionKey;
  // A repeated event is only finished again; its reward is not applied a second time.
  if (_processedTransactions.contains(key)) {
    TrelvoSdkEngine::FinishPurchase(result.TransactionKey, true);
    return;
  }
  if (event == SdkEvents::PurchaseVerified) {
    const bool applied = _snapshotProvider &&
                         _snapshotProvider->ApplyDirectReward(result.TransactionKey, result.RewardJson.value_or(""));
    engine::Log::Info(fmt::format("[TrelvoSDK] grant reward handled={}: {}", applied ? "True" : "False",
                                  result.RewardJson.value_or("")));
    // Returning before the insert leaves the key unrecorded, so a repeat of this event tries the
    // reward again.
    if (!applied) return;  // the purchase stays unfinished
  } else {
    engine::Log::Info("[TrelvoSDK] refresh projection: " + result.ProjectionJson.value_or(""));
  }
  _processedTransactions.insert(key);
  // Saving comes before finishing, so an interruption between the two leaves the purchase
  // unfinished rather than finished with preferences unsaved.
  engine::Preferences::Save();
  TrelvoSdkEngine::FinishPurchase(result.TransactionKey, true);
  TrelvoSdkEngine::SaveCloudNow("purchase_result");
}

void SampleEngineBootstrap::RequestLogout() {
  if (TrelvoSdkEngine::SignOutAndRestart()) return;
  // Still signed in means nothing has been torn down, so the session goes on; only a signed-out
  // user without a restart reaches the cold start below.
  if (TrelvoSdkEngine::IsSignedIn()) {
    engine::Log::Warning("[TrelvoSDK] sign out failed; the current account is kept");
    return;
  }
  // InitializeSdk adds this handler again after the reload, so the old subscription is removed
  // first to keep one event from being handled twice.
  TrelvoSdkEngine::OnEvent.Remove(SdkEventHandler::Of<&SampleEngineBootstrap::HandleEvent>(this));
  TrelvoSdkEngine::ResetForColdStart();
  StartRoutine(LoadConfig());
}

bool SampleEngineBootstrap::ApplyStoreCatalogSnapshot(const std::string& remoteJson,
                                                      const std::string& localFallbackJson) {
  const std::string cacheKey(StoreCatalogCacheKey);
  std::string chosen = "{\"products\":[]}";
  // Only a valid remote catalog is written to the cache, so a bad answer does not overwrite the
  // last good one. Remote text {"items":[]} has no products array and falls through to the cache,
  // then to the fallback.
  if (IsCatalogJson(remoteJson)) {
    engine::Preferences::SetString(cacheKey, remoteJson);
    engine::Preferences::Save();
    chosen = remoteJson;
  } else if (std::string cached = engine::Preferences::GetString(cacheKey); IsCatalogJson(cached)) {
    chosen = std::move(cached);
  } else if (IsCatalogJson(localFallbackJson)) {
    chosen = localFallbackJson;
  }
  return RegisterConsumableProductsFromCatalog(chosen);
}

bool SampleEngineBootstrap::RegisterConsumableProductsFromCatalog(const std::string& catalogJson) {
  try {
    const auto root = JsonTree::Parse(catalogJson.empty() ? "{\"products\":[]}" : catalogJson);
    std::string list = "[";
    const auto* products = JsonTree::Member(root, "products");
    if (products && products->is_array()) {
      for (const auto& entry : *products) {
        const std::string id = JsonTree::MemberText(entry, "productId").value_or("");
        const std::string kind = JsonTree::MemberText(entry, "productKind").value_or("");
        // One bad entry rejects the whole catalog, even if it is disabled: the throw skips
        // RegisterConsumableProducts, so no partial list is registered.
        if (id.empty() || kind.empty() || (kind != "consumable" && kind != "non_consumable")) throw InvalidCatalog();
        const auto* enabled = JsonTree::Member(entry, "enabled");
        // A missing enabled member counts as enabled; a present one must be the boolean true, so
        // false, null or the text "true" drops the entry.
        if ((enabled && *enabled != true) || kind == "non_consumable") continue;
        // The list starts as "[", so a length above 1 means an entry is already there.
        if (list.size() > 1) list += ',';
        list += "{\"productId\":\"" + EscapeQuoted(id) + "\",\"productKind\":\"consumable\"}";
      }
    }
    TrelvoSdkEngine::RegisterConsumableProducts(list + "]");
    return true;
  } catch (const std::exception& e) {
    engine::Log::Warning(std::string("[TrelvoSDK] store snapshot rejected; keeping the previous catalog: ") + e.what());
    return false;
  }
}

void SampleEngineBootstrap::OnApplicationPause(bool paused) {
  if (paused) {
    TrelvoSdkEngine::OnHostPause();
    TrelvoSdkEngine::OnHostStop();
  } else {
    TrelvoSdkEngine::OnHostResume();
  }
}

void SampleEngineBootstrap::OnQuit() {
  TrelvoSdkEngine::OnHostPause();
  TrelvoSdkEngine::OnHostStop();
  TrelvoSdkEngine::OnHostDestroy();
}

void SampleEngineBootstrap::OnDestroyed() {
  // The handler is bound to this object, so it must leave the event before the object is gone.
  TrelvoSdkEngine::OnEvent.Remove(SdkEventHandler::Of<&SampleEngineBootstrap::HandleEvent>(this));
}

}  // namespace TrelvoSDK::Samples
