#pragma once
// A verified purchase or server grant as the native side reports it, read from its event payload.
#include <optional>
#include <string>
#include <string_view>

namespace TrelvoSDK {

struct PurchaseResult {
  std::string TransactionKey;
  std::string Source;
  std::string AuthorityMode;
  std::string ProductId;
  std::optional<std::string> RewardJson;
  std::optional<std::string> GrantId;
  std::optional<std::string> ProjectionJson;

  // Never fails: missing or null members read as "" (Source as "purchase") or none, and
  // malformed text reads as an empty object.
  static PurchaseResult Parse(std::string_view payloadJson);
};

}  // namespace TrelvoSDK
