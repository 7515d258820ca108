#pragma once
// A self-contained host of the SDK layer, without the game: starts the SDK from the packaged
// config file, keeps a minimal game state in the preference store, exposes it as cloud snapshots,
// grants verified purchases once and registers a consumable-product catalog. The game's own
// start-up does not use it.
//
// Preference keys are "trelvosdk_sample." followed by a name; the default snapshot, with nothing
// stored, is
//   {"schemaVersion":1,"progress":{"curLevel":3,"maxLevel":3,"tutorialStep":5,"currentSkinIndex":0},
//    "flags":{"noAds":false,"itemUnlockStates":{"skin_a":true},"skinStates":{"skin_a":2}},
//    "wallet":{"coins":120,"itemCounts":{"booster_1":2},"savedAt":0},
//    "processedTransactions":[],"processedGrants":[]}
// (one line, no spaces).
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "Runtime/TrelvoSdkSnapshotProvider.h"
#include "core/Component.h"
#include "core/Routine.h"

namespace TrelvoSDK::Samples {

class SampleEngineBootstrap final : public engine::Component {
 public:
  class SampleSnapshotProvider final : public TrelvoSdkSnapshotProvider {
   public:
    static constexpr std::string_view Prefix = "trelvosdk_sample.";
    static constexpr std::string_view KeyTransactions = "processedTransactions";
    static constexpr std::string_view KeyGrants = "processedGrants";
    static constexpr int BaselineCurLevel = 3;
    static constexpr int BaselineMaxLevel = 3;
    static constexpr int BaselineTutorialStep = 5;
    static constexpr int BaselineSkinAState = 2;
    static constexpr int BaselineCoins = 120;
    static constexpr int BaselineBooster1 = 2;

    std::string BuildSnapshot() override;
    void ApplySnapshot(const std::string& dataJson) override;
    // Ignores its argument: whether any of the progress preferences has been stored.
    bool HasPersistableData(const std::string& dataJson) override;

    // Adds a reward's positive `gold` to the coins once per transaction key; true when the key is
    // (now or already) processed, false for an empty key.
    bool ApplyDirectReward(const std::string& transactionKey, const std::string& rewardJson);
    void MarkDirty();
  };

  static constexpr double ConfigLoadTimeoutSeconds = 5.0;
  static constexpr std::string_view StoreCatalogCacheKey = "TrelvoSDK.StoreCatalog.Success";
  static constexpr std::string_view ConfigFile = "config/trelvosdk_direct_config.json";

  // Signs out through the SDK, or restarts the local start-up when the native side does not
  // restart the application.
  void RequestLogout();

  // Registers the consumables of the remote catalog, else of the last good one, else of the
  // fallback, else of an empty catalog; a good remote catalog is remembered.
  static bool ApplyStoreCatalogSnapshot(const std::string& remoteJson, const std::string& localFallbackJson);
  // False, registering nothing, when an entry lacks its id or kind or has an unknown kind.
  static bool RegisterConsumableProductsFromCatalog(const std::string& catalogJson);

  const std::shared_ptr<SampleSnapshotProvider>& SnapshotProvider() const { return _snapshotProvider; }

 protected:
  void OnCreate() override;
  void OnActivated() override;
  void OnApplicationPause(bool paused) override;
  void OnQuit() override;
  void OnDestroyed() override;

 private:
  engine::Routine LoadConfig();
  void InitializeSdk(const std::string& configJson);
  void HandleEvent(const std::string& event, const std::string& payloadJson);
  void HandlePurchaseResult(const std::string& event, const std::string& payloadJson);

  std::shared_ptr<SampleSnapshotProvider> _snapshotProvider;
  std::string _configPath;
  std::set<std::string> _processedTransactions;
  bool startPending_ = false;
};

}  // namespace TrelvoSDK::Samples
