#pragma once
// The one record of the player's lasting state, as it is stored in the save file. The members
// are written in the order VisitFields lists them; that order is the file format.
#include <cstdint>
#include <string>
#include <vector>

#include "Meta/Reward.h"

namespace quarvel {

// A purchase started and not yet settled.
struct PendingPurchase {
  std::string clientPurchaseId;
  std::string accountId;
  std::string productId;
  std::vector<Reward> rewards;  // what the catalog promised when the purchase started
  std::int64_t createdAtUnixMs = 0;

  template <class V>
  void VisitFields(V& v) {
    v("clientPurchaseId", clientPurchaseId);
    v("accountId", accountId);
    v("productId", productId);
    v("rewards", rewards);
    v("createdAtUnixMs", createdAtUnixMs);
  }
  friend bool operator==(const PendingPurchase&, const PendingPurchase&) = default;
};

// A gift-code receipt not yet granted.
struct PendingRedeem {
  std::string transactionKey;
  std::string accountId;
  std::string rewardJson;  // the server's reward JSON, kept as text
  std::int64_t createdAtUnixMs = 0;

  template <class V>
  void VisitFields(V& v) {
    v("transactionKey", transactionKey);
    v("accountId", accountId);
    v("rewardJson", rewardJson);
    v("createdAtUnixMs", createdAtUnixMs);
  }
  friend bool operator==(const PendingRedeem&, const PendingRedeem&) = default;
};

// Initialisers are the values of a new record. A member missing from a file reads as zero
// (see the record serializer); SaveManager's migration repairs what matters.
struct SaveData {
  static constexpr std::int32_t CurrentVersion = 1;

  std::int32_t version = CurrentVersion;
  std::int64_t updatedAtUnixMs = 0;  // last write attempt, ms since 1970-01-01 UTC
  std::int32_t coins = 0;
  std::int32_t magnets = 0;
  std::int32_t unlockedLevels = 1;  // levels 0 .. unlockedLevels - 1 are playable
  std::int32_t bestBeatenLevel = -1;
  std::vector<std::string> grantedTransactions;  // oldest first
  std::vector<PendingPurchase> pendingPurchases;
  std::vector<PendingRedeem> pendingRedeems;
  bool soundOn = true;  // kept for the file; nothing in the game reads it
  // Added after the first release: files written before them read 0 and false.
  std::int32_t undos = 0;
  std::int32_t shuffles = 0;
  bool firstLevelGuideShown = false;  // the first level's pointing hand has been seen and followed

  bool HasProgress() const {
    return coins > 0 || magnets > 0 || undos > 0 || shuffles > 0 || unlockedLevels > 1 || bestBeatenLevel >= 0 ||
           !grantedTransactions.empty() || !pendingPurchases.empty() || !pendingRedeems.empty();
  }

  template <class V>
  void VisitFields(V& v) {
    v("version", version);
    v("updatedAtUnixMs", updatedAtUnixMs);
    v("coins", coins);
    v("magnets", magnets);
    v("unlockedLevels", unlockedLevels);
    v("bestBeatenLevel", bestBeatenLevel);
    v("grantedTransactions", grantedTransactions);
    v("pendingPurchases", pendingPurchases);
    v("pendingRedeems", pendingRedeems);
    v("soundOn", soundOn);
    v("undos", undos);
    v("shuffles", shuffles);
    v("firstLevelGuideShown", firstLevelGuideShown);
  }
  friend bool operator==(const SaveData&, const SaveData&) = default;
};

}  // namespace quarvel
