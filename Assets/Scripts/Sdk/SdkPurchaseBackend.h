#pragma once
// The purchase flow's backend on the SDK: starts and finishes payments through the facade and
// turns the SDK's purchase events into calls on PurchaseService.
//
// The event handler is one static function, so however many backends exist there is at most
// one subscription to SdkBootstrap's relay; the latest constructor (re)subscribes it and Detach
// takes it out.
#include <array>
#include <string>
#include <string_view>

#include "Store/IPurchaseBackend.h"

namespace quarvel {

class SdkPurchaseBackend final : public IPurchaseBackend {
 public:
  // The only authority under which a verified purchase is granted.
  static constexpr std::string_view DirectAuthority = "DIRECT_GAMECENTER";
  // Start-failure codes reported before any payment was taken (exact match).
  static constexpr std::array<std::string_view, 10> FailsBeforePayment = {
      "SDK_NOT_READY",       "AUTH_NETWORK", "CATALOG_INVALID",         "UNAUTHORIZED",
      "BILLING_UNAVAILABLE", "AUTH_FAILED",  "PAYMENT_PRODUCT_INVALID", "AUTH_TOKEN_EXPIRED",
      "AUTH_SERVER",         "PURCHASE_BUSY"};

  // How a start failure reads to the purchase flow.
  struct StartFailure {
    bool canceled = false;
    bool beforePayment = false;
    bool billingError = false;
    friend bool operator==(const StartFailure&, const StartFailure&) = default;
  };
  static StartFailure ClassifyStartFailure(std::string_view errorCode, std::string_view billingResponseCode);

  SdkPurchaseBackend();

  bool CanPurchase() const override;
  std::string AccountId() const override;
  bool Start(std::string_view productId, std::string_view clientPurchaseId) override;
  void Finish(std::string_view transactionKey, bool consumed) override;

  // Stops listening to SDK events.
  void Detach();

  static void OnSdkEvent(const std::string& name, const std::string& payloadJson);
};

}  // namespace quarvel
