#pragma once
// Gift-code redemption: checks the typed code, sends it to the SDK's server, waits up to
// TimeoutSeconds of real time for the RedeemResult event, shows one toast per outcome and grants
// the rewards the server returns.
//
//   Idle --Redeem sends--> Waiting --result--> Idle
//                            | 60 s of real time without a result
//                            v
//                         Timed out (still Busy) --late result--> Idle
//   ResetForColdStart: any state --> Idle, no event
//
// The grant is crash-safe: the server's answer is first saved as a receipt (a pending redeem);
// the rewards, the granted mark of its transaction key and the receipt's removal then land in
// one save. Receipts an interrupted grant left behind are replayed when the SDK is next ready.
// Once the receipt or the grant is flushed to the disk the service tells the SDK to finish the
// redemption; until then the SDK delivers it again after each sign-in (a RedeemResult with
// "source" "recovery", which needs no open request and is granted silently), so a process that
// died before the receipt was saved loses nothing.
//
// Main thread only.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Event.h"

namespace quarvel {

enum class RedeemOutcome { Success = 0, Failed = 1, TimedOut = 2 };

class GiftCodeService {
 public:
  static constexpr std::size_t MaxLength = 128;  // UTF-16 code units, after trimming
  static constexpr double TimeoutSeconds = 60;   // real time

  static constexpr std::string_view TextEmpty = "Enter a gift code first";
  static constexpr std::string_view TextTryLater = "Redeem failed. Please try again later";
  static constexpr std::string_view TextRewardInvalid = "Redeem failed. Reward is invalid";
  static constexpr std::string_view TextSuccess = "Redeemed successfully";
  static constexpr std::string_view TextNetwork = "Network error. Please check your connection and try again";
  static constexpr std::string_view TextInvalid = "This gift code is not valid";
  static constexpr std::string_view TextUsed = "You have already used this gift code";
  static constexpr std::string_view TextExpired = "This gift code has expired";
  static constexpr std::string_view TextEnded = "This gift code event has ended";

  struct RejectionRule {
    std::string_view text;
    std::vector<std::string_view> fragments;
  };

  // True when the code was sent; false when refused here (the reason is already shown).
  static bool Redeem(std::string_view input);
  static bool Busy();
  static bool TimedOut();
  static engine::EventSink<RedeemOutcome> Finished();

  // Grants the receipts of the current account that an interrupted grant left in the save.
  static void ReplayPendingReceipts();
  static void ResetForColdStart();

  // The player text for a refused redemption.
  static std::string_view FailureText(std::string_view errorCode, std::string_view message);
  static const std::vector<RejectionRule>& RejectedRules();

  // Back to a fresh process: idle, unsubscribed, not initialised (test fixtures).
  static void ResetForTests();

  static void OnSdkEvent(const std::string& name, const std::string& payloadJson);

 private:
  static void EnsureInitialized();
  static void OnTimeout();
  static void OnResult(const std::string& payloadJson);
  static void OnRedelivered(const std::string& transactionKey, const std::string& rewardJson);
  // Finishes the redemption on the SDK once its receipt or its grant is held on the disk.
  static void FinishWhenSettled(const std::string& transactionKey);
  static std::pair<std::string_view, bool> GrantResult(const std::string& transactionKey,
                                                       const std::string& rewardJson);
};

}  // namespace quarvel
