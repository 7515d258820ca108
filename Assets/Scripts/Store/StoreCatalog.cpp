/*
 * Reads catalog JSON into products, all or nothing. The text overloads parse the JSON and hand the
 * root to the value overload, which checks the revision against the rule, then passes the iap
 * elements one by one to ReadProduct. The set of ids seen is shared across those calls, which is
 * how duplicates are caught. The first problem sets the error text and ends the read with no
 * catalog.
 */
#include "Store/StoreCatalog.h"

#include <algorithm>
#include <set>

#include "Meta/ItemIds.h"
#include "Meta/RewardParser.h"
#include "Store/DecimalText.h"

namespace quarvel {

namespace {

constexpr std::int64_t MaxRevision = 2147483647;

std::string At(std::size_t index) { return "iap[" + std::to_string(index) + "]"; }

// The product at index, or the error that rejects it. Ids seen so far are in seen.
std::optional<StoreCatalog::Product> ReadProduct(const JsonValue& element, std::size_t index,
                                                 std::set<std::string, std::less<>>& seen, std::string& error) {
  if (!element.IsObject()) {
    error = At(index) + " must be an object";
    return std::nullopt;
  }
  const JsonValue* id = element.Find("productId");
  if (id == nullptr || !id->IsText() || MiniJson::IsBlank(id->AsText())) {
    error = At(index) + ".productId is required";
    return std::nullopt;
  }
  // Ids are compared exactly, so two that differ only in case are separate products.
  if (!seen.emplace(id->AsText()).second) {
    error = "duplicate productId " + std::string(id->AsText());
    return std::nullopt;
  }
  const JsonValue* price = element.Find("priceUsd");
  // The price has to be a JSON string: "0.99" passes, while the bare number 0.99 is rejected, as
  // are "0.00" and "-1".
  if (price == nullptr || !price->IsText() || !DecimalText::IsPositive(price->AsText())) {
    error = At(index) + ".priceUsd must be a positive decimal string";
    return std::nullopt;
  }
  const JsonValue* rewards = element.Find("rewards");
  if (rewards == nullptr || rewards->IsNull()) {
    error = At(index) + ".rewards: missing";
    return std::nullopt;
  }
  StoreCatalog::Product product{std::string(id->AsText()), std::string(price->AsText()), {}};
  std::string rewardError;
  // The strict parser's own message stays inside: designers get the index, the tool the detail.
  if (!RewardParser::ParseStrict(*rewards, product.rewards, rewardError)) {
    error = At(index) + ".rewards: invalid";
    return std::nullopt;
  }
  return product;
}

}  // namespace

// Takes the first match and does not add up: coin rewards of 500 and 100 give 500.
std::int32_t StoreCatalog::Product::Coins() const {
  const auto coin =
      std::find_if(rewards.begin(), rewards.end(), [](const Reward& r) { return r.itemId == ItemIds::Coin; });
  return coin != rewards.end() ? coin->amount : 0;
}

bool StoreCatalog::TryParse(std::string_view text, Revision rule, std::optional<StoreCatalog>& catalog,
                            std::string& error) {
  catalog.reset();
  JsonValue root;
  try {
    root = MiniJson::Parse(text);
  } catch (const FormatError& e) {
    error = std::string("invalid json: ") + e.what();
    return false;
  }
  return TryParse(root, text, rule, catalog, error);
}

bool StoreCatalog::TryParse(const char* text, Revision rule, std::optional<StoreCatalog>& catalog, std::string& error) {
  // Handled apart because a string_view cannot be built from a null pointer. The reader is still
  // called, so that the message is its own.
  if (text == nullptr) {
    catalog.reset();
    try {
      MiniJson::Parse(text);
    } catch (const FormatError& e) {
      error = std::string("invalid json: ") + e.what();
    }
    return false;
  }
  return TryParse(std::string_view(text), rule, catalog, error);
}

bool StoreCatalog::TryParse(const JsonValue& root, std::string_view sourceText, Revision rule,
                            std::optional<StoreCatalog>& catalog, std::string& error) {
  catalog.reset();
  if (!root.IsObject()) {
    error = "root must be an object";
    return false;
  }
  // Filled aside and moved out only at the end, so a caller never sees a half-read catalog.
  StoreCatalog built;
  built.SourceJson = std::string(sourceText);
  const JsonValue* revision = root.Find("revision");
  // Both ends of the range are allowed: 0 and 2147483647 pass, 2147483648 does not. A catalog read
  // under the other rule keeps revision 0.
  if (rule == Revision::Required) {
    if (revision == nullptr || !revision->IsInteger() || revision->AsInteger() < 0 ||
        revision->AsInteger() > MaxRevision) {
      error = "revision must be an integer in 0..2147483647";
      return false;
    }
    built.revision = revision->AsInteger();
  } else if (revision != nullptr) {
    error = "revision is not allowed in the local fallback";
    return false;
  }
  const JsonValue* iap = root.Find("iap");
  // An empty array is valid and gives a catalog without products.
  if (iap == nullptr || !iap->IsList()) {
    error = "iap must be an array";
    return false;
  }
  std::set<std::string, std::less<>> seen;
  for (std::size_t i = 0; i < iap->AsList().size(); ++i) {
    std::optional<Product> product = ReadProduct(iap->AsList()[i], i, seen, error);
    // ReadProduct has already set the error; one bad product rejects the whole catalog.
    if (!product) return false;
    built.iap.push_back(std::move(*product));
  }
  error.clear();
  catalog = std::move(built);
  return true;
}

// The text is set by hand to match the empty list. Having no revision, it would read back only
// under Revision::Forbidden.
StoreCatalog StoreCatalog::Empty() {
  StoreCatalog empty;
  empty.SourceJson = R"({"iap":[]})";
  return empty;
}

// The pointer leads into iap, so it must not be kept once that list changes or the catalog is
// gone.
const StoreCatalog::Product* StoreCatalog::Find(std::string_view productId) const {
  const auto found = std::find_if(iap.begin(), iap.end(), [&](const Product& p) { return p.productId == productId; });
  return found != iap.end() ? &*found : nullptr;
}

}  // namespace quarvel
