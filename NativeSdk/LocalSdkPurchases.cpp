// Purchases: starting one, its outcome, finishing the order, and unfinished orders delivered again.
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "EventJson.h"
#include "LocalLog.h"
#include "LocalSdk.h"
#include "PaymentSheet.h"

namespace nativesdk {

using nlohmann::json;

// The empty client id still takes the in-flight slot, as that is tested for having a value and not
// for its text.
void LocalSdk::StartPurchase(const std::string& productId) { StartConsumablePurchase(productId, ""); }

// False means that payments are unavailable and no event follows. True only means that the answer
// comes as events, so a busy slot or an unknown product also returns true.
bool LocalSdk::StartConsumablePurchase(const std::string& productId, const std::string& clientPurchaseId) {
  const auto config = Config();
  if (!config || !IsSignedIn() || !config->paymentsEnabled) return false;
  const LocalProduct* product = config->FindProduct(productId);
  {
    // Testing and taking the slot under one lock keeps two calls from both starting a purchase.
    // The busy test comes first, so an unknown product asked for during a purchase reports
    // PURCHASE_BUSY.
    std::lock_guard guard(mutex_);
    if (purchaseInFlight_) {
      PostEvent("PurchaseStartFailed", Dump({{"errorCode", "PURCHASE_BUSY"}, {"clientPurchaseId", clientPurchaseId}}));
      return true;
    }
    // An unknown product leaves the slot free, since no FinishChosenPurchase would follow to clear
    // it.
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
    // The sheet's callback must not keep the SDK alive, so it holds a weak pointer. Once locked,
    // Post holds its own shared pointer, which keeps the raw sdk pointer valid while the task
    // runs.
    std::weak_ptr<LocalSdk> weak = weak_from_this();
    sheet_ = &PaymentSheet::Open(
        product->Title(), "$" + product->priceUsd, [weak, productId, clientPurchaseId](bool bought) {
          if (auto sdk = weak.lock())
            sdk->Post([sdk = sdk.get(), productId, clientPurchaseId, bought] {
              sdk->FinishChosenPurchase(productId, clientPurchaseId,
                                        bought ? PurchaseOutcome::Verified : PurchaseOutcome::Canceled);
            });
        });
  } else {
    // The configured outcome is fixed now, but account and product are looked up again after the
    // delay.
    Post([this, productId, clientPurchaseId,
          outcome = config->purchaseOutcome] { FinishChosenPurchase(productId, clientPurchaseId, outcome); },
         config->purchaseDelayMs);
  }
  return true;
}

// Ends a purchase on the worker: sends one outcome event, frees the in-flight slot and then
// reports the payment UI as hidden.
void LocalSdk::FinishChosenPurchase(const std::string& productId, const std::string& clientPurchaseId,
                                    PurchaseOutcome outcome) {
  const auto config = Config();
  const auto account = SignedInAccount();
  const LocalProduct* product = config->FindProduct(productId);
  const json base = {{"clientPurchaseId", clientPurchaseId}, {"productId", productId}};
  // A sign-out during the wait, or a product no longer in the config, overrides the chosen
  // outcome. This is also what lets the Verified branch dereference account and product.
  if (!account || !product) outcome = PurchaseOutcome::StartFailure;
  switch (outcome) {
    // An open sheet reports Verified or Canceled, so StartConsumablePurchase never passes Sheet
    // itself.
    case PurchaseOutcome::Sheet:
    case PurchaseOutcome::Verified: {
      std::shared_ptr<LocalServer> server;
      {
        std::lock_guard guard(mutex_);
        server = server_;
      }
      // The order is recorded before the event goes out, so the transaction key already exists
      // when the listener passes it to FinishPurchase.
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
      // A configured StartFailure for a signed-in account and a known product sends
      // startFailureCode; one forced by the check above sends SDK_NOT_READY.
      payload["errorCode"] = account && product ? config->startFailureCode : "SDK_NOT_READY";
      Emit("PurchaseStartFailed", Dump(payload));
      break;
    }
    // Shares the PurchaseStartFailed event with StartFailure; errorCode and the extra
    // billingResponseCode tell them apart.
    case PurchaseOutcome::BillingError: {
      json payload = base;
      payload.update({{"errorCode", "BILLING_ERROR"}, {"billingResponseCode", config->billingResponseCode}});
      Emit("PurchaseStartFailed", Dump(payload));
      break;
    }
  }
  {
    // The slot is freed before the last event, so a listener that starts the next purchase on
    // visible=false is not turned away as busy.
    std::lock_guard guard(mutex_);
    purchaseInFlight_.reset();
  }
  Emit("PaymentUiStateChanged", Dump({{"visible", false}}));
}

void LocalSdk::RegisterConsumableProducts(const std::string& productsJson) {
  // With exceptions turned off, malformed text gives a discarded value that is not an array: it is
  // logged as 0 products, and the text is stored all the same.
  const json products = json::parse(productsJson, nullptr, false);
  LogInfo(fmt::format("registered {} consumable products", products.is_array() ? products.size() : 0));
  std::lock_guard guard(mutex_);
  registeredProductsJson_ = productsJson;
}

bool LocalSdk::CanUsePayments() {
  const auto config = Config();
  std::lock_guard guard(mutex_);
  // Reads account_ directly because IsSignedIn would lock mutex_ a second time; Config is called
  // before the lock for the same reason.
  return config && config->paymentsEnabled && account_ && !purchaseInFlight_;
}

std::string LocalSdk::GetLocalizedProductPrice(const std::string& productId) {
  const auto config = Config();
  const LocalProduct* product = config ? config->FindProduct(productId) : nullptr;
  // A priceUsd of 4.99 gives "$4.99"; an unknown product, or a call before Initialize, gives an
  // empty string.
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
    const auto order =
        account && server ? server->FinishOrder(account->userId, transactionKey, localHandled) : std::nullopt;
    // Stays unknown_transaction when nobody is signed in, there is no server, or FinishOrder
    // returns no order. Otherwise the state of the returned order decides, not localHandled
    // itself.
    std::string state = "unknown_transaction";
    if (order) state = order->state == LocalServer::OrderState::Consumed ? "consumed" : "kept_for_recovery";
    LogInfo("purchase " + transactionKey + " finished: " + state);
    Emit("PurchaseFinished",
         Dump({{"transactionKey", transactionKey}, {"localHandled", localHandled}, {"finalizationState", state}}));
  });
}

// Sends the stored reward and ids again as PurchaseVerified, with source "recovery" in place of
// "purchase".
void LocalSdk::Redeliver(const Account& account) {
  std::shared_ptr<LocalServer> server;
  {
    std::lock_guard guard(mutex_);
    server = server_;
  }
  for (const auto& order : server->OrdersToRedeliver(account.userId)) {
    LogInfo("delivering unfinished order " + order.transactionKey + " again");
    Emit("PurchaseVerified", Dump({{"transactionKey", order.transactionKey},
                                   {"authorityMode", "DIRECT_GAMECENTER"},
                                   {"clientPurchaseId", order.clientPurchaseId},
                                   {"productId", order.productId},
                                   {"rewardJson", order.rewardJson},
                                   {"source", "recovery"}}));
  }
}

}  // namespace nativesdk
