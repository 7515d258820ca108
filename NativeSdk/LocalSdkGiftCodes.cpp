// Gift codes: a code is looked up in the config's table and its use recorded on the server.
#include <algorithm>
#include <cctype>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "EventJson.h"
#include "LocalLog.h"
#include "LocalSdk.h"
#include "core/WallClock.h"

namespace nativesdk {
namespace {

using nlohmann::json;

// Text of blanks alone gives an empty string. For "  ab " first is 2 and the last kept index is 3,
// so the length is 3 - 2 + 1 = 2.
std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The unsigned char parameter matters: std::toupper is undefined for negative values, which a
// plain char can hold for non-ASCII bytes.
std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// Carries the same keys as a success, with empty strings, except for source; Redeem's log line
// reads errorCode from either.
json RedeemFailure(const char* errorCode, const char* message) {
  return {{"ok", false}, {"transactionKey", ""}, {"rewardJson", ""}, {"errorCode", errorCode}, {"message", message}};
}

json RedeemSuccess(const LocalServer::Redemption& redemption, const char* source) {
  return {{"ok", true},
          {"transactionKey", redemption.transactionKey},
          {"rewardJson", redemption.rewardJson},
          {"errorCode", ""},
          {"message", "ok"},
          {"source", source}};
}

}  // namespace

void LocalSdk::RedeemCode(const std::string& code) {
  const auto config = Config();
  PostEvent("RedeemStateChanged", Dump({{"state", "redeeming"}}));
  // Without a config the task runs with no delay, and Redeem answers AUTH_FAILED.
  Post([this, code] { Redeem(code); }, config ? config->redeemDelayMs : 0);
}

void LocalSdk::Redeem(const std::string& code) {
  const auto config = Config();
  const auto account = SignedInAccount();
  const std::string wanted = Upper(Trim(code));
  json result;
  const LocalGiftCode* entry = nullptr;
  // Nothing stops the loop at a match, so of two codes equal in upper case the later one wins. The
  // entry points into the config, which the local shared pointer keeps alive until the end.
  if (config)
    for (const auto& candidate : config->giftCodes)
      if (Upper(candidate.code) == wanted) entry = &candidate;
  std::shared_ptr<LocalServer> server;
  {
    std::lock_guard guard(mutex_);
    server = server_;
  }
  // The order of the tests matters: the later branches dereference account and entry, which the
  // earlier ones have ruled out as empty.
  if (!config || !account) {
    result = RedeemFailure("AUTH_FAILED", "not signed in");
  } else if (wanted.empty()) {
    result = RedeemFailure("EMPTY_INPUT", "code is empty");
  } else if (!entry) {
    result = RedeemFailure("REDEEM_INVALID_CODE", "code not found");
  } else if (entry->ended) {
    result = RedeemFailure("ACTIVITY_UNAVAILABLE", "this gift code event is closed");
  } else if (entry->expiresAtUnixMs && engine::WallClock::NowUnixMs() >= *entry->expiresAtUnixMs) {
    // The expiry moment itself is already too late: a code expiring at 1000 passes at 999 and is
    // refused at 1000.
    result = RedeemFailure("SERVER_REJECTED", "this gift code has expired");
  } else if (server->GiftCodeUses(entry->code, account->userId) >= entry->usesPerAccount) {
    // Uses are counted under the config's spelling, so "abc" and " ABC " draw on one limit. With
    // usesPerAccount 1, the first try sees 0 uses and passes, the second sees 1 and stops here.
    result = RedeemFailure("SERVER_REJECTED", "you have reached the usage limit for this code");
  } else if (entry->totalUses && server->GiftCodeTotalUses(entry->code) >= *entry->totalUses) {
    // This limit counts the uses of all accounts together; an entry without totalUses has none.
    result = RedeemFailure("SERVER_REJECTED", "usage limit reached");
  } else {
    result = RedeemSuccess(server->RecordGiftCodeUse(entry->code, account->userId, entry->rewardJson), "redeem");
  }
  LogInfo(
      fmt::format("gift code redeemed: ok={} {}", result["ok"].get<bool>(), result["errorCode"].get<std::string>()));
  Emit("RedeemResult", Dump(result));
  Emit("RedeemStateChanged", Dump({{"state", "idle"}}));
}

void LocalSdk::FinishRedeem(const std::string& transactionKey) {
  Post([this, transactionKey] {
    const auto account = SignedInAccount();
    std::shared_ptr<LocalServer> server;
    {
      std::lock_guard guard(mutex_);
      server = server_;
    }
    // Signed out, no server, or a key the server does not close: all three are logged as
    // unknown_transaction, and no event is sent.
    const bool closed = account && server && server->FinishRedemption(account->userId, transactionKey);
    LogInfo("redemption " + transactionKey + (closed ? " finished" : " finished: unknown_transaction"));
  });
}

// SignIn calls this after the cloud sync. The event is the same RedeemResult as for a fresh code,
// with the original transaction key and source "recovery" to tell them apart.
void LocalSdk::RedeliverRedemptions(const Account& account) {
  std::shared_ptr<LocalServer> server;
  {
    std::lock_guard guard(mutex_);
    server = server_;
  }
  for (const auto& redemption : server->RedemptionsToRedeliver(account.userId)) {
    LogInfo("delivering unfinished redemption " + redemption.transactionKey + " again");
    Emit("RedeemResult", Dump(RedeemSuccess(redemption, "recovery")));
  }
}

}  // namespace nativesdk
