/*
 * Carries a gift code from the typed text to rewards in the save. Redeem opens one request in the
 * shared State and hands the code to the SDK; the answer returns later through OnSdkEvent, which
 * EnsureInitialized has to subscribe first. Answers to an open request go to OnResult and
 * redelivered ones to OnRedelivered; both then use GrantResult and FinishWhenSettled. The
 * transaction key links the receipt, the granted mark and the final call to the SDK, and is what
 * stops a second grant.
 */
#include "Sdk/GiftCodeService.h"

#include <algorithm>
#include <memory>

#include <utf8proc.h>

#include "Json/InvariantText.h"
#include "Json/TextTrim.h"
#include "Json/TextUnits.h"
#include "Meta/Inventory.h"
#include "Meta/RewardParser.h"
#include "Meta/SaveManager.h"
#include "Runtime/SdkEvents.h"
#include "Runtime/TrelvoSdkEngine.h"
#include "Sdk/SdkAccount.h"
#include "Sdk/SdkBootstrap.h"
#include "Sdk/SdkPayload.h"
#include "UI/Toast/Toast.h"
#include "core/Log.h"
#include "core/WallClock.h"
#include "tween/Tween.h"
#include "tween/Tweens.h"

namespace quarvel {

namespace {

using TrelvoSDK::SdkEvents;

// busy and timedOut can both be true: a timeout leaves the request open so that a late answer is
// still accepted.
struct State {
  bool initialized = false;
  bool busy = false;
  bool timedOut = false;
  // The account that sent the code; OnResult grants nothing when another one is signed in by then.
  std::optional<std::string> requestAccount;
  std::shared_ptr<engine::Tween> timeout;
  engine::Event<RedeemOutcome> finished;
};

State& S() {
  static State state;
  return state;
}

const TrelvoSDK::SdkEventHandler& Handler() {
  static const auto handler = TrelvoSDK::SdkEventHandler::Of<&GiftCodeService::OnSdkEvent>();
  return handler;
}

void Show(std::string_view text) { Toast::Show(std::string(text), std::string("redeem")); }

// Does nothing when no timer is set, so callers need not check first.
void CancelTimeout() {
  if (S().timeout) S().timeout->Kill();
  S().timeout.reset();
}

// Case-insensitive ordinal matching: both sides lowered code point by code point.
std::string Lowered(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t p = 0; p < text.size();) {
    const text::DecodedChar c = text::DecodeAt(text, p);
    if (c.valid) {
      text::AppendUtf8(out, static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(c.codePoint))));
    } else {
      // Bytes that do not decode are copied unchanged, so malformed text can still be searched.
      out.append(text.substr(p, c.bytes));
    }
    p += c.bytes;
  }
  return out;
}

// The first group with a matching fragment wins. "Code not found or expired" holds fragments of
// two groups and gives TextExpired, because that group stands before TextInvalid. A message that
// matches nothing gives TextTryLater.
std::string_view RejectionText(std::string_view message) {
  const std::string lowered = Lowered(message);
  for (const auto& rule : GiftCodeService::RejectedRules()) {
    for (std::string_view fragment : rule.fragments) {
      if (lowered.find(Lowered(fragment)) != std::string::npos) return rule.text;
    }
  }
  return GiftCodeService::TextTryLater;
}

// Builds the list one reward at a time. The merged list replaces the old one only when Merge
// reports no error, so a refused reward drops out and the others stay. An empty result means
// nothing can be granted, and callers test for it.
std::vector<Reward> ParseRewards(std::string_view rewardJson) {
  std::vector<Reward> list;
  for (const Reward& reward : RewardParser::ParseServer(rewardJson)) {
    std::string error;
    std::vector<Reward> merged = RewardParser::Merge(list, reward, error);
    if (!error.empty()) {
      engine::Log::Warning("[Redeem] reward skipped: " + error);
      continue;
    }
    list = std::move(merged);
  }
  return list;
}

bool HasReceipt(const std::string& transactionKey) {
  const auto& receipts = SaveManager::Data()->pendingRedeems;
  return std::any_of(receipts.begin(), receipts.end(),
                     [&](const PendingRedeem& receipt) { return receipt.transactionKey == transactionKey; });
}

// The mark and the removal run inside the Inventory::Grant call. Done afterwards, a crash in
// between could leave granted rewards beside a live receipt, and the replay would grant them
// again.
bool GrantReceipt(const std::vector<Reward>& rewards, const std::string& transactionKey) {
  return Inventory::Grant(rewards, "redeem", [&transactionKey](SaveData& data) {
    SaveManager::MarkTransactionGranted(transactionKey);
    std::erase_if(data.pendingRedeems,
                  [&](const PendingRedeem& receipt) { return receipt.transactionKey == transactionKey; });
  });
}

}  // namespace

// Order matters, since RejectionText stops at the first hit: check a new fragment against the
// groups above it. Letter case does not matter, as both sides are lowered.
const std::vector<GiftCodeService::RejectionRule>& GiftCodeService::RejectedRules() {
  static const std::vector<RejectionRule> rules = {
      {TextUsed, {"you have reached", "already used", "已达到该兑换码的使用上限"}},
      {TextExpired, {"expired", "已过期"}},
      {TextEnded, {"closed", "已关闭", "活动已结束"}},
      {TextInvalid, {"not found", "usage limit reached", "不存在", "无效"}},
      {TextEmpty, {"cannot be empty", "is empty", "不能为空"}},
  };
  return rules;
}

void GiftCodeService::EnsureInitialized() {
  if (S().initialized) return;
  S().initialized = true;
  RejectedRules();
  // Removing before adding keeps a single subscription; two would run OnSdkEvent twice for one
  // event.
  SdkBootstrap::EventReceived().Remove(Handler());
  SdkBootstrap::EventReceived().Add(Handler());
}

bool GiftCodeService::Busy() { return S().busy; }
bool GiftCodeService::TimedOut() { return S().timedOut; }
engine::EventSink<RedeemOutcome> GiftCodeService::Finished() { return S().finished; }

bool GiftCodeService::Redeem(std::string_view input) {
  EnsureInitialized();
  const std::string_view code = text::TrimWhiteSpace(input);
  if (code.empty()) {
    Show(TextEmpty);
    return false;
  }
  // The limit counts UTF-16 units, not characters: 64 emoji of two units each make 128 and pass,
  // 65 make 130 and are refused.
  if (text::Utf16Units(code) > MaxLength) {
    Show(TextInvalid);
    return false;
  }
  // A timed-out request still counts as busy, so a new code is refused until the late answer or
  // ResetForColdStart closes it.
  if (S().busy || !SdkAccount::IsReady()) {
    Show(TextTryLater);
    return false;
  }
  // The request is recorded before the code goes out, because OnResult drops any answer that finds
  // busy false.
  S().busy = true;
  S().timedOut = false;
  S().requestAccount = SdkAccount::UserId();
  CancelTimeout();
  S().timeout = engine::Tweens::DelayedCall(
      TimeoutSeconds, [] { OnTimeout(); }, true);
  TrelvoSDK::TrelvoSdkEngine::RedeemCode(std::string(code));
  return true;
}

// The timer has just fired, so it is released without Kill. busy and requestAccount stay set for
// the late answer.
void GiftCodeService::OnTimeout() {
  S().timeout.reset();
  S().timedOut = true;
  Show(TextTryLater);
  S().finished.Raise(RedeemOutcome::TimedOut);
}

void GiftCodeService::OnSdkEvent(const std::string& name, const std::string& payloadJson) {
  if (name == SdkEvents::RedeemStateChanged) {
    engine::Log::Info("[Redeem] state " + SdkPayload::Str(SdkPayload::Parse(payloadJson), "state"));
  } else if (name == SdkEvents::RedeemResult) {
    const JsonObject payload = SdkPayload::Parse(payloadJson);
    // A redelivery leaves busy, the timer and requestAccount alone, so it cannot close a request
    // that is waiting for its own answer.
    if (SdkPayload::Str(payload, "source") == "recovery") {
      OnRedelivered(SdkPayload::Str(payload, "transactionKey"), SdkPayload::Str(payload, "rewardJson"));
    } else {
      OnResult(payloadJson);
    }
  }
}

void GiftCodeService::OnResult(const std::string& payloadJson) {
  if (!S().busy) {
    engine::Log::Warning("[Redeem] result without a request, ignored");
    return;
  }
  // The request is closed before the account check, so the early return below cannot leave the
  // service busy.
  CancelTimeout();
  S().busy = false;
  S().timedOut = false;
  // Returning here also skips FinishWhenSettled, so the SDK is not told that this redemption is
  // done.
  if (S().requestAccount != SdkAccount::UserId()) {
    engine::Log::Warning("[Redeem] result for a previous account, not granted");
    return;
  }
  const JsonObject payload = SdkPayload::Parse(payloadJson);
  bool ok = SdkPayload::Bool(payload, "ok");
  const std::string errorCode = SdkPayload::Str(payload, "errorCode");
  std::string_view text;
  if (ok) {
    const std::string transactionKey = SdkPayload::Str(payload, "transactionKey");
    // From here ok means granted, not just accepted by the server: an accepted answer with an
    // empty transaction key ends as Failed with TextTryLater.
    std::tie(text, ok) = GrantResult(transactionKey, SdkPayload::Str(payload, "rewardJson"));
    // Called even when the grant failed, since a saved receipt is enough to settle the redemption.
    FinishWhenSettled(transactionKey);
  } else {
    text = FailureText(errorCode, SdkPayload::Str(payload, "message"));
  }
  engine::Log::Info(std::string("[Redeem] result ok=") + BoolText(ok) + " code=" + errorCode);
  Show(text);
  // Raised last, when the request is already closed, so a listener may call Redeem again.
  S().finished.Raise(ok ? RedeemOutcome::Success : RedeemOutcome::Failed);
}

// Returns the player text and whether rewards were granted by this call. The receipt is saved
// before the grant, so a crash between the two leaves something to replay.
std::pair<std::string_view, bool> GiftCodeService::GrantResult(const std::string& transactionKey,
                                                               const std::string& rewardJson) {
  if (transactionKey.empty()) return {TextTryLater, false};
  if (SaveManager::IsTransactionGranted(transactionKey)) return {TextUsed, false};
  const std::vector<Reward> rewards = ParseRewards(rewardJson);
  // Tested before a receipt exists, so an unusable reward leaves nothing pending.
  if (rewards.empty()) return {TextRewardInvalid, false};
  auto& receipts = SaveManager::Data()->pendingRedeems;
  // A redemption delivered again while its receipt waits has that receipt granted, not doubled.
  const bool hadReceipt = HasReceipt(transactionKey);
  if (!hadReceipt) {
    // The reward JSON is kept as received, and ReplayPendingReceipts parses it again.
    receipts.push_back(PendingRedeem{transactionKey, SdkAccount::UserId(), rewardJson, engine::WallClock::NowUnixMs()});
  }
  if (!hadReceipt && !SaveManager::Save("redeem_receipt")) {
    // The unsaved receipt is taken back out of memory; otherwise FinishWhenSettled would find it
    // and treat the redemption as held.
    std::erase_if(receipts, [&](const PendingRedeem& receipt) { return receipt.transactionKey == transactionKey; });
    engine::Log::Error("[Redeem] receipt could not be saved, reward not granted");
    return {TextTryLater, false};
  }
  // A failed grant keeps its receipt, and ReplayPendingReceipts tries it again.
  if (!GrantReceipt(rewards, transactionKey)) return {TextTryLater, false};
  return {TextSuccess, true};
}

// The error code decides first; the message is read for just two codes, and an unknown code gives
// TextTryLater.
std::string_view GiftCodeService::FailureText(std::string_view errorCode, std::string_view message) {
  if (errorCode == "ACTIVITY_UNAVAILABLE") return TextEnded;
  if (errorCode == "AUTH_NETWORK" || errorCode == "NETWORK_ERROR") return TextNetwork;
  if (errorCode == "REDEEM_INVALID_CODE") return TextInvalid;
  if (errorCode == "EMPTY_INPUT") {
    // This code also arrives for input that is too long, so the message tells the two apart: "Code
    // is Too Long" gives TextInvalid.
    return Lowered(message).find("too long") != std::string::npos ? TextInvalid : TextEmpty;
  }
  if (errorCode == "SERVER_REJECTED") return RejectionText(message);
  return TextTryLater;
}

// Shows no toast and raises no outcome. For a key already granted, GrantResult returns false, yet
// FinishWhenSettled still closes the redemption on the SDK.
void GiftCodeService::OnRedelivered(const std::string& transactionKey, const std::string& rewardJson) {
  if (transactionKey.empty() || !SdkAccount::IsReady()) return;
  const bool granted = GrantResult(transactionKey, rewardJson).second;
  engine::Log::Info("[Redeem] redelivered redemption granted=" + std::string(BoolText(granted)));
  FinishWhenSettled(transactionKey);
}

// With neither a granted mark nor a receipt the redemption stays open. The callback holds its own
// copy of the key because it may run after the caller's string is gone.
void GiftCodeService::FinishWhenSettled(const std::string& transactionKey) {
  if (!SaveManager::IsTransactionGranted(transactionKey) && !HasReceipt(transactionKey)) return;
  // Finished, the server never delivers it again: only once the save holding it survives a power cut.
  SaveManager::WhenDurable([transactionKey](bool durable) {
    if (durable) {
      TrelvoSDK::TrelvoSdkEngine::FinishRedeem(transactionKey);
    } else {
      engine::Log::Warning("[Redeem] receipt not flushed to the disk, redemption left open for the next sign-in");
    }
  });
}

void GiftCodeService::ReplayPendingReceipts() {
  EnsureInitialized();
  // A copy, because the loop body removes entries from the live list.
  const std::vector<PendingRedeem> receipts = SaveManager::Data()->pendingRedeems;
  for (const PendingRedeem& receipt : receipts) {
    if (receipt.accountId != SdkAccount::UserId()) continue;
    // Already granted, so the leftover receipt is dropped without granting again.
    if (SaveManager::IsTransactionGranted(receipt.transactionKey)) {
      std::erase_if(SaveManager::Data()->pendingRedeems,
                    [&](const PendingRedeem& r) { return r.transactionKey == receipt.transactionKey; });
      SaveManager::Save("redeem_receipt_done");
      continue;
    }
    const std::vector<Reward> rewards = ParseRewards(receipt.rewardJson);
    if (rewards.empty()) continue;
    const bool granted = GrantReceipt(rewards, receipt.transactionKey);
    engine::Log::Info(std::string("[Redeem] replayed receipt granted=") + BoolText(granted));
  }
}

// Keeps the event subscription and the Finished listeners. An answer to the dropped request finds
// busy false and is ignored; receipts in the save are untouched.
void GiftCodeService::ResetForColdStart() {
  CancelTimeout();
  S().busy = false;
  S().requestAccount.reset();
  S().timedOut = false;
}

void GiftCodeService::ResetForTests() {
  // The timer is killed before the state is replaced, as overwriting the pointer alone would not
  // call Kill.
  CancelTimeout();
  SdkBootstrap::EventReceived().Remove(Handler());
  S() = State{};
}

}  // namespace quarvel
