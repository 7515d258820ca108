/*
 * Turns the text of an SDK config into a LocalConfig and answers lookups on it. Parse reads the
 * text as JSON and walks it through Reader, which knows each object's path, so a wrong value ends
 * in a ConfigError naming the member. Sections that are absent leave the struct's defaults in
 * place, and member names nobody asks for are ignored without a message. Reward objects are kept
 * as JSON text, which Title parses again when a product needs a readable name. The choice tables
 * serve both directions: Parse maps text to enum values, Summary maps them back.
 */
#include "LocalConfig.h"

#include <nlohmann/json.hpp>

#include <fmt/format.h>

namespace nativesdk {
namespace {

using nlohmann::json;

// Being noreturn lets the checks below go straight on to use the value after a failed test,
// without an else branch.
[[noreturn]] void Fail(const std::string& what) { throw ConfigError("invalid SDK config: " + what); }

// Typed reads of optional members: a missing member keeps the default; a present one must have
// the type asked for.
class Reader {
 public:
  // Holds a reference to the node, so the parsed document must outlive the Reader; in Parse the
  // root lives until the config is returned. The path is empty for the root and otherwise the
  // dotted way to this object, as in "catalog.iap[2]".
  Reader(const json& node, std::string path) : node_(node), path_(std::move(path)) {
    if (!node_.is_object()) Fail(Where() + " must be an object");
  }

  // Null means the member is absent. A member written as JSON null is present, so the typed reads
  // reject it instead of keeping the default.
  const json* Find(const char* key) const {
    auto it = node_.find(key);
    return it == node_.end() ? nullptr : &*it;
  }
  std::string Name(const char* key) const { return path_.empty() ? key : path_ + "." + key; }

  void Text(const char* key, std::string& out) const {
    if (const auto* v = Find(key)) {
      if (!v->is_string()) Fail("\"" + Name(key) + "\" must be a string");
      out = v->get<std::string>();
    }
  }
  void Flag(const char* key, bool& out) const {
    if (const auto* v = Find(key)) {
      if (!v->is_boolean()) Fail("\"" + Name(key) + "\" must be true or false");
      out = v->get<bool>();
    }
  }
  template <class T>
  void Integer(const char* key, T& out, std::int64_t min, std::int64_t max) const {
    if (const auto* v = Find(key)) {
      if (!v->is_number_integer()) Fail("\"" + Name(key) + "\" must be an integer");
      // Checked before the signed read, because a value above INT64_MAX would wrap:
      // 18446744073709551615 would become -1 and pass a range of -3 to 12. The cast of max relies
      // on max not being negative.
      if (v->is_number_unsigned() && v->get<std::uint64_t>() > static_cast<std::uint64_t>(max))
        Fail(Range(key, min, max));
      const auto value = v->get<std::int64_t>();
      if (value < min || value > max) Fail(Range(key, min, max));
      out = static_cast<T>(value);
    }
  }
  void Delay(const char* key, int& out) const { Integer(key, out, 0, 600000); }
  template <class E, std::size_t N>
  void Choice(const char* key, E& out, const std::pair<const char*, E> (&choices)[N]) const {
    std::string name;
    Text(key, name);
    // Only an absent member keeps the default; a present empty string goes on to the table and
    // fails as an unknown choice.
    if (name.empty() && !Find(key)) return;
    for (const auto& [text, value] : choices)
      if (name == text) {
        out = value;
        return;
      }
    std::string allowed;
    for (const auto& choice : choices) allowed += (allowed.empty() ? "" : ", ") + std::string(choice.first);
    Fail("\"" + Name(key) + "\" must be one of " + allowed + " (got \"" + name + "\")");
  }
  // The Reader constructor rejects a member that is not an object, so an engaged result can be
  // read at once.
  std::optional<Reader> Object(const char* key) const {
    if (const auto* v = Find(key)) return Reader(*v, Name(key));
    return std::nullopt;
  }
  const json* Array(const char* key) const {
    const auto* v = Find(key);
    if (v && !v->is_array()) Fail("\"" + Name(key) + "\" must be an array");
    return v;
  }

 private:
  std::string Where() const { return path_.empty() ? "the config" : "\"" + path_ + "\""; }
  std::string Range(const char* key, std::int64_t min, std::int64_t max) const {
    return fmt::format("\"{}\" must be between {} and {}", Name(key), min, max);
  }

  const json& node_;
  std::string path_;
};

constexpr std::pair<const char*, StartupOutcome> StartupChoices[] = {{"ready", StartupOutcome::Ready},
                                                                     {"init_failure", StartupOutcome::InitFailure},
                                                                     {"blocked", StartupOutcome::Blocked}};
constexpr std::pair<const char*, PurchaseOutcome> PurchaseChoices[] = {
    {"sheet", PurchaseOutcome::Sheet},
    {"verified", PurchaseOutcome::Verified},
    {"canceled", PurchaseOutcome::Canceled},
    {"pending", PurchaseOutcome::Pending},
    {"start_failure", PurchaseOutcome::StartFailure},
    {"billing_error", PurchaseOutcome::BillingError}};

// The reverse of Choice, giving the config's own spelling of a value; a value without a table
// entry gives "?".
template <class E, std::size_t N>
const char* NameOf(E value, const std::pair<const char*, E> (&choices)[N]) {
  for (const auto& [text, v] : choices)
    if (v == value) return text;
  return "?";
}

std::string Dump(const json& node) { return node.dump(-1, ' ', false, json::error_handler_t::replace); }

void ReadCatalog(const Reader& catalog, LocalConfig& config) {
  catalog.Integer("revision", config.catalogRevision, 0, 2147483647);
  catalog.Integer("httpStatus", config.catalogHttpStatus, 0, 999);
  catalog.Delay("delayMs", config.catalogDelayMs);
  // Built after the revision is read, so that the JSON carries the same number as the config. The
  // explicit empty array keeps "iap" an array when the catalog lists none.
  json data = {{"revision", config.catalogRevision}, {"iap", json::array()}};
  if (const auto* iap = catalog.Array("iap")) {
    for (std::size_t i = 0; i < iap->size(); ++i) {
      // The index goes into the path, so an error in the third entry names
      // "catalog.iap[2].productId".
      Reader entry((*iap)[i], catalog.Name("iap") + "[" + std::to_string(i) + "]");
      LocalProduct product;
      entry.Text("productId", product.productId);
      entry.Text("priceUsd", product.priceUsd);
      if (product.productId.empty()) Fail("\"" + entry.Name("productId") + "\" is required");
      const auto* rewards = entry.Find("rewards");
      product.rewardJson = rewards ? Dump(*rewards) : "{}";
      config.products.push_back(std::move(product));
    }
    // Copies the array as it was written, so entry members that LocalProduct has no field for
    // still reach catalogDataJson.
    data["iap"] = *iap;
  }
  config.catalogDataJson = Dump(data);
}

void ReadGiftCodes(const Reader& root, LocalConfig& config) {
  const auto* codes = root.Array("giftCodes");
  if (!codes) return;
  for (std::size_t i = 0; i < codes->size(); ++i) {
    Reader entry((*codes)[i], "giftCodes[" + std::to_string(i) + "]");
    LocalGiftCode code;
    entry.Text("code", code.code);
    if (code.code.empty()) Fail("\"" + entry.Name("code") + "\" is required");
    const auto* reward = entry.Find("reward");
    code.rewardJson = reward ? Dump(*reward) : "{}";
    std::int64_t expires = 0;
    // Looked up first so that an absent member leaves the optional empty, which stays distinct
    // from an explicit 0; totalUses below does the same.
    if (entry.Find("expiresAtUnixMs")) {
      entry.Integer("expiresAtUnixMs", expires, 0, INT64_MAX);
      code.expiresAtUnixMs = expires;
    }
    entry.Flag("ended", code.ended);
    entry.Integer("usesPerAccount", code.usesPerAccount, 1, 1000000);
    if (entry.Find("totalUses")) {
      int total = 0;
      entry.Integer("totalUses", total, 0, 1000000000);
      code.totalUses = total;
    }
    config.giftCodes.push_back(std::move(code));
  }
}

}  // namespace

LocalConfig LocalConfig::Parse(std::string_view text) {
  // With exceptions off, malformed text comes back as a discarded value, so the caller gets a
  // ConfigError and not the JSON library's own exception.
  const json root = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (root.is_discarded()) Fail("not valid JSON");
  if (!root.is_object()) Fail("the config must be a JSON object");
  const Reader r(root, "");
  LocalConfig config;
  r.Text("appId", config.appId);
  r.Text("clientSecret", config.clientSecret);
  r.Flag("builtinUi", config.builtinUi);
  if (auto account = r.Object("account")) {
    account->Text("userId", config.userId);
    account->Text("displayName", config.displayName);
    // An account without userId keeps the default id and passes; only an explicit empty string
    // ends here.
    if (config.userId.empty()) Fail("\"account.userId\" must not be empty");
  }
  if (auto signIn = r.Object("signIn")) {
    signIn->Delay("delayMs", config.signInDelayMs);
    signIn->Choice("outcome", config.startup, StartupChoices);
    signIn->Text("errorCode", config.startupErrorCode);
  }
  // Must follow the signIn section, since the default depends on the outcome read there. It also
  // runs without that section, and an explicit empty errorCode gets the default too.
  if (config.startupErrorCode.empty())
    config.startupErrorCode = config.startup == StartupOutcome::Blocked ? "ACCOUNT_BLOCKED" : "INIT_FAILED";
  if (auto payments = r.Object("payments")) {
    payments->Flag("enabled", config.paymentsEnabled);
    payments->Choice("outcome", config.purchaseOutcome, PurchaseChoices);
    payments->Text("startFailureCode", config.startFailureCode);
    payments->Integer("billingResponseCode", config.billingResponseCode, -3, 12);
    payments->Delay("delayMs", config.purchaseDelayMs);
  }
  if (auto catalog = r.Object("catalog")) ReadCatalog(*catalog, config);
  ReadGiftCodes(r, config);
  if (auto redeem = r.Object("redeem")) redeem->Delay("delayMs", config.redeemDelayMs);
  if (auto cloud = r.Object("cloud")) cloud->Delay("deferredUploadMs", config.cloudDeferredUploadMs);
  return config;
}

std::string LocalConfig::Summary() const {
  return fmt::format(
      "app {} (client secret {}), account {} \"{}\", sign-in {} after {} ms, payments {} ({}), catalog revision {} "
      "with {} products, {} gift codes",
      appId, clientSecret.empty() ? "not set" : "set", userId, displayName, NameOf(startup, StartupChoices),
      signInDelayMs, paymentsEnabled ? "on" : "off", NameOf(purchaseOutcome, PurchaseChoices), catalogRevision,
      products.size(), giftCodes.size());
}

namespace {

// A positive count with its thousands grouped by "," (1100 -> "1,100").
std::string Grouped(std::int64_t value) {
  // The value must be positive, since a minus sign would be counted as a digit.
  const std::string digits = std::to_string(value);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in wherever a multiple of three digits remains: for "1100" at i = 1, three are
    // left, giving "1,100".
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// The item a reward key names, by id or by name as the server's lenient form allows.
std::optional<bool> IsCoinKey(const std::string& key) {
  // True means coins, false means magnets, and an empty result an unknown key, so callers must
  // test for a value before reading it.
  if (key == "1" || key == "coin" || key == "coins") return true;
  if (key == "100" || key == "magnet" || key == "magnets") return false;
  return std::nullopt;
}

}  // namespace

std::string LocalProduct::Title() const {
  // Text that does not parse gives a discarded value, which is not an object, so the title falls
  // back to the product id.
  const json reward = json::parse(rewardJson, nullptr, false);
  std::int64_t coins = 0, magnets = 0;
  if (reward.is_object()) {
    for (const auto& [key, amount] : reward.items()) {
      const auto coin = IsCoinKey(key);
      // Unknown keys and amounts that are not integers are skipped. Different spellings of one
      // item add up: {"1":500,"coins":600} gives "1,100 coins".
      if (!coin || !amount.is_number_integer()) continue;
      (*coin ? coins : magnets) += amount.get<std::int64_t>();
    }
  }
  std::vector<std::string> parts;
  // Coins come first whatever the order of the keys, and a total of zero or less is left out.
  if (coins > 0) parts.push_back(Grouped(coins) + (coins == 1 ? " coin" : " coins"));
  if (magnets > 0) parts.push_back(Grouped(magnets) + (magnets == 1 ? " magnet" : " magnets"));
  if (parts.empty()) return productId;
  return parts.size() == 1 ? parts[0] : parts[0] + " + " + parts[1];
}

// Matches the exact id and returns the first of any duplicates, which Parse does not reject. The
// pointer leads into the products vector, so it holds only while that vector is unchanged; null
// means no match.
const LocalProduct* LocalConfig::FindProduct(std::string_view productId) const {
  for (const auto& p : products)
    if (p.productId == productId) return &p;
  return nullptr;
}

const LocalGiftCode* LocalConfig::FindGiftCode(std::string_view code) const {
  for (const auto& c : giftCodes)
    if (c.code == code) return &c;
  return nullptr;
}

}  // namespace nativesdk
