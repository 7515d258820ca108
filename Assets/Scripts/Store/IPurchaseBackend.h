#pragma once
// The payment side as the purchase flow sees it. The SDK layer implements it (SdkPurchaseBackend);
// any payment provider can, as long as it reports every started attempt with one of
// PurchaseService's outcome calls, on the main thread, and delivers again every order finished
// as not consumed (at the latest at the next start).
#include <string>
#include <string_view>

namespace quarvel {

class IPurchaseBackend {
 public:
  virtual ~IPurchaseBackend() = default;

  // Whether a payment can start now.
  virtual bool CanPurchase() const = 0;
  // The account purchases are made for.
  virtual std::string AccountId() const = 0;
  // Starts the payment of a store product, tagged with the game's id of this attempt; true when
  // the payment flow started and an outcome will be reported later.
  virtual bool Start(std::string_view productId, std::string_view clientPurchaseId) = 0;
  // Closes a verified order: consumed when its reward has been granted (now or before), else the
  // order stays open to be delivered again.
  virtual void Finish(std::string_view transactionKey, bool consumed) = 0;
};

}  // namespace quarvel
