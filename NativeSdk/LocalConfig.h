#pragma once
// The stand-in's configuration: the SDK config file the game passes on unread. Every member is
// optional and has a default; a member of the wrong type or an unknown choice makes Parse fail
// with a message naming it. The members are documented in README.md.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace nativesdk {

class ConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class StartupOutcome { Ready, InitFailure, Blocked };
enum class PurchaseOutcome { Sheet, Verified, Canceled, Pending, StartFailure, BillingError };

struct LocalProduct {
  std::string productId;
  std::string priceUsd;
  std::string rewardJson;  // the server's reward for one purchase

  // What the payment sheet calls the pack, from its reward ("1,100 coins", "500 coins + 2
  // magnets"); the product id when the reward names nothing it knows.
  std::string Title() const;
};

struct LocalGiftCode {
  std::string code;
  std::string rewardJson;
  std::optional<std::int64_t> expiresAtUnixMs;
  bool ended = false;
  int usesPerAccount = 1;
  std::optional<int> totalUses;
};

struct LocalConfig {
  std::string appId = "quarvel-local";
  // Sent only to the server; never logged.
  std::string clientSecret;

  std::string userId = "local-player";
  std::string displayName = "Local Player";
  int signInDelayMs = 400;
  StartupOutcome startup = StartupOutcome::Ready;
  std::string startupErrorCode;  // defaults per outcome: "INIT_FAILED", "ACCOUNT_BLOCKED"
  bool builtinUi = true;

  bool paymentsEnabled = true;
  PurchaseOutcome purchaseOutcome = PurchaseOutcome::Sheet;
  std::string startFailureCode = "AUTH_NETWORK";
  int billingResponseCode = 6;
  int purchaseDelayMs = 300;

  std::int64_t catalogRevision = 1;
  std::string catalogDataJson = "{\"revision\":1,\"iap\":[]}";  // the catalog object, revision included
  std::vector<LocalProduct> products;                           // the catalog's iap entries
  int catalogHttpStatus = 200;
  int catalogDelayMs = 150;

  std::vector<LocalGiftCode> giftCodes;
  int redeemDelayMs = 300;

  int cloudDeferredUploadMs = 3000;

  // Throws ConfigError ("invalid SDK config: ...") for text that is not a JSON object, a member of
  // the wrong type or an unknown choice.
  static LocalConfig Parse(std::string_view json);

  // One line for the log: every setting that matters, the secret only as set or not.
  std::string Summary() const;

  const LocalProduct* FindProduct(std::string_view productId) const;
  const LocalGiftCode* FindGiftCode(std::string_view code) const;
};

}  // namespace nativesdk
