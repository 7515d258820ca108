/*
 * Connects the store's PurchaseService with the SDK in both directions. Start and Finish pass
 * requests to the engine, while purchase events relayed by SdkBootstrap reach the static
 * OnSdkEvent, which turns each payload into a PurchaseService call. The subscription belongs to
 * one shared handler, not to an instance: the constructor adds it, and Detach must be called to
 * end it.
 */
#include "Sdk/SdkPurchaseBackend.h"

#include <algorithm>

#include "Runtime/SdkEvents.h"
#include "Runtime/TrelvoSdkEngine.h"
#include "Sdk/SdkAccount.h"
#include "Sdk/SdkBootstrap.h"
#include "Sdk/SdkPayload.h"
#include "Store/PurchaseService.h"
#include "core/Log.h"

namespace quarvel {

namespace {

using TrelvoSDK::SdkEvents;
using TrelvoSDK::TrelvoSdkEngine;

const TrelvoSDK::SdkEventHandler& Handler() {
  static const auto handler = TrelvoSDK::SdkEventHandler::Of<&SdkPurchaseBackend::OnSdkEvent>();
  return handler;
}

void OnVerified(const JsonObject& payload) {
  const std::string clientPurchaseId = SdkPayload::Str(payload, "clientPurchaseId");
  const std::string transactionKey = SdkPayload::Str(payload, "transactionKey");
  const std::string authorityMode = SdkPayload::Str(payload, "authorityMode");
  // Only an order verified under DirectAuthority is passed on with its product and reward. In any
  // other mode only the two ids are handed over, so no reward can be granted from this event.
  if (authorityMode != SdkPurchaseBackend::DirectAuthority) {
    engine::Log::Error("[Purchase] unexpected authorityMode " + authorityMode + ", order kept");
    PurchaseService::KeepUnverified(clientPurchaseId, transactionKey);
    return;
  }
  PurchaseService::OnVerified(clientPurchaseId, transactionKey, SdkPayload::Str(payload, "productId"),
                              SdkPayload::Str(payload, "rewardJson"));
}

void OnStartFailed(const JsonObject& payload) {
  const std::string errorCode = SdkPayload::Str(payload, "errorCode");
  const std::string billingCode = SdkPayload::Str(payload, "billingResponseCode");
  // The two codes are reduced to three flags here, so PurchaseService never sees the SDK's own
  // strings.
  const auto failure = SdkPurchaseBackend::ClassifyStartFailure(errorCode, billingCode);
  std::string line = "[Purchase] start failed: " + errorCode;
  if (failure.billingError) line += " billing=" + billingCode;
  engine::Log::Warning(line);
  PurchaseService::OnFailed(SdkPayload::Str(payload, "clientPurchaseId"), failure.canceled, failure.beforePayment,
                            failure.billingError);
}

}  // namespace

SdkPurchaseBackend::StartFailure SdkPurchaseBackend::ClassifyStartFailure(std::string_view errorCode,
                                                                          std::string_view billingResponseCode) {
  StartFailure failure;
  // Any billing code, "0" included, makes it a billing error.
  failure.billingError = !billingResponseCode.empty();
  failure.canceled = errorCode == "USER_CANCELED";
  // A billing code rules this out even for a listed error. USER_CANCELED with billing code "1"
  // gives canceled and billingError true, beforePayment false.
  failure.beforePayment = !failure.billingError && std::find(FailsBeforePayment.begin(), FailsBeforePayment.end(),
                                                             errorCode) != FailsBeforePayment.end();
  return failure;
}

SdkPurchaseBackend::SdkPurchaseBackend() {
  // A new backend may be created while the shared handler is still subscribed; removing it first
  // avoids handling each purchase event twice.
  SdkBootstrap::EventReceived().Remove(Handler());
  SdkBootstrap::EventReceived().Add(Handler());
}

bool SdkPurchaseBackend::CanPurchase() const { return SdkAccount::IsReady() && TrelvoSdkEngine::CanUsePayments(); }

std::string SdkPurchaseBackend::AccountId() const {
  // Before the account is ready its stored id may be empty, so the SDK's own id is used until
  // then.
  return SdkAccount::IsReady() ? SdkAccount::UserId() : TrelvoSdkEngine::GetUserId();
}

bool SdkPurchaseBackend::Start(std::string_view productId, std::string_view clientPurchaseId) {
  return TrelvoSdkEngine::StartConsumablePurchase(std::string(productId), std::string(clientPurchaseId));
}

void SdkPurchaseBackend::Finish(std::string_view transactionKey, bool consumed) {
  TrelvoSdkEngine::FinishPurchase(std::string(transactionKey), consumed);
}

// The destructor is not relied on for this: the handler holds no instance and would go on
// receiving events.
void SdkPurchaseBackend::Detach() { SdkBootstrap::EventReceived().Remove(Handler()); }

void SdkPurchaseBackend::OnSdkEvent(const std::string& name, const std::string& payloadJson) {
  const JsonObject payload = SdkPayload::Parse(payloadJson);
  // Events with other names, such as gift-code results on the same relay, match no branch and are
  // ignored.
  if (name == SdkEvents::PurchaseVerified) {
    OnVerified(payload);
  } else if (name == SdkEvents::PurchasePending) {
    PurchaseService::OnPending(SdkPayload::Str(payload, "clientPurchaseId"));
  } else if (name == SdkEvents::PurchaseCanceled) {
    PurchaseService::OnCanceled(SdkPayload::Str(payload, "clientPurchaseId"));
  } else if (name == SdkEvents::PurchaseStartFailed) {
    OnStartFailed(payload);
  } else if (name == SdkEvents::PaymentUiStateChanged) {
    // Bool is true only for a JSON true, so a missing "visible", or one sent as the string "true",
    // counts as closed.
    if (!SdkPayload::Bool(payload, "visible")) PurchaseService::OnPaymentUiClosed();
  } else if (name == SdkEvents::PurchaseFinished) {
    // Only logged; the purchase state is not changed by this event.
    engine::Log::Info("[Purchase] finished localHandled=" + SdkPayload::Str(payload, "localHandled") +
                      " state=" + SdkPayload::Str(payload, "finalizationState"));
  }
}

}  // namespace quarvel
