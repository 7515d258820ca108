#pragma once
// Real-money purchases of catalog products, each granted exactly once.
//
// Three rules carry it:
// - before any payment starts, a snapshot (a pending-purchase record holding the reward the
//   catalog promised) is saved; no save, no payment;
// - a verified purchase is granted only against a snapshot of the same product and account, and
//   the reward, the transaction key and the snapshot's removal land in one save; a key already
//   granted is never granted again;
// - an order that cannot be granted now is finished as not consumed, so that the payment side
//   delivers it again later, when the snapshot in the save file lets it be granted.
//
// Per attempt: no record -> snapshot saved -> started (foreground, busy) -> one outcome. An
// outcome for an attempt started in this process is a foreground outcome and may show a toast;
// after a restart re-delivered verifications are granted silently.
//
// Main thread only; the backend calls in on the main thread. BusyChanged handlers run
// synchronously, only when Busy actually changes.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Meta/Reward.h"
#include "Store/IPurchaseBackend.h"
#include "Store/StoreCatalog.h"
#include "core/Event.h"

namespace quarvel {

class PurchaseService {
 public:
  static constexpr std::string_view TextUnableToStart = "Unable to start payment";
  static constexpr std::string_view TextCanceled = "Payment canceled";
  static constexpr std::string_view TextPaymentError = "Payment Error";
  static constexpr std::string_view TextContactSupport = "Payment failed. Please contact Customer Support";
  static constexpr std::string_view TextSuccess = "Payment successful";

  // Set by the boot sequence while the SDK runs; null otherwise.
  static const std::shared_ptr<IPurchaseBackend>& Backend();
  static void SetBackend(std::shared_ptr<IPurchaseBackend> backend);

  // From a started payment until its first outcome, the payment screen closing or a reset.
  static bool Busy();
  static engine::EventSink<> BusyChanged();
  // A backend is set and can take a payment, and nothing is busy.
  static bool CanPurchase();

  // Saves a snapshot of product, then starts its payment.
  static void Buy(const StoreCatalog::Product& product);

  // Outcomes, from the backend. OnVerified returns whether the reward is granted (now or before).
  static bool OnVerified(std::string_view clientPurchaseId, std::string_view transactionKey, std::string_view productId,
                         std::string_view serverRewardJson);
  static void KeepUnverified(std::string_view clientPurchaseId, std::string_view transactionKey);
  static void OnPending(std::string_view clientPurchaseId);
  static void OnCanceled(std::string_view clientPurchaseId);
  static void OnFailed(std::string_view clientPurchaseId, bool canceled, bool beforePayment, bool billingError);
  static void OnPaymentUiClosed();

  // Forgets the attempts of this run and clears Busy; snapshots in the save file stay.
  static void ResetForColdStart();

  // "1x500,100x5".
  static std::string Describe(const std::vector<Reward>& rewards) { return DescribeRewards(rewards); }

  // Back to a fresh process: no backend, no attempts, not busy, no handlers (test fixtures).
  static void Reset();

 private:
  static bool TakeStarted(std::string_view clientPurchaseId);
  static void Show(std::string_view text);
  static void Finish(std::string_view transactionKey, bool consumed);
  static void RemoveSnapshot(std::string_view clientPurchaseId);
  static void SetBusy(bool busy);
};

}  // namespace quarvel
