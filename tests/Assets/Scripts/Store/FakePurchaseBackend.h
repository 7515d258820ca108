/*
 * Replaces the payment side in tests of the purchase flow: a test sets the answers through public
 * fields, and Start and Finish append their arguments to lists that it reads back in call order.
 */
#pragma once
// A payment side that records what the purchase flow asks of it.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Store/IPurchaseBackend.h"

namespace quarvel::testing {

class FakePurchaseBackend : public IPurchaseBackend {
 public:
  struct Started {
    std::string productId;
    std::string clientPurchaseId;
  };
  struct Finished {
    std::string transactionKey;
    bool consumed;
    friend bool operator==(const Finished&, const Finished&) = default;
  };

  bool canPurchase = true;
  std::string accountId = "player-1";
  bool startResult = true;
  std::vector<Started> started;
  std::vector<Finished> finished;

  bool CanPurchase() const override { return canPurchase; }
  std::string AccountId() const override { return accountId; }
  // The attempt is recorded even when startResult is false. The views are copied into strings
  // because their text may not outlive the call.
  bool Start(std::string_view productId, std::string_view clientPurchaseId) override {
    started.push_back({std::string(productId), std::string(clientPurchaseId)});
    return startResult;
  }
  void Finish(std::string_view transactionKey, bool consumed) override {
    finished.push_back({std::string(transactionKey), consumed});
  }
};

}  // namespace quarvel::testing
