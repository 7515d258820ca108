/*
 * Pins down the text format of a store catalog: what TryParse accepts, which message it gives for
 * a fault, and what the resulting object keeps. Small helpers wrap a fragment of JSON in a
 * revision-1 catalog, so a table row shows just the part under test. The tables pass through
 * TryParse with a revision rule, Required or Forbidden, and check both the error text and the
 * catalog handed back. The remaining tests cover product order, coin totals, price labels, lookup
 * by id and the overload that takes an already parsed value.
 */
#include "Store/StoreCatalog.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Meta/ItemIds.h"

namespace quarvel {
namespace {

using Rule = StoreCatalog::Revision;

// One product with the given members spliced into an element of a revision-1 catalog.
std::string WithProduct(const std::string& members) { return R"({"revision":1,"iap":[{)" + members + "}]}"; }
// Takes the price as a raw JSON token, quotes included, so that a row can also pass a bare number.
// The quoted token "0" yields
// {"revision":1,"iap":[{"productId":"p","priceUsd":"0","rewards":{"1":5}}]}.
std::string WithPrice(const std::string& price) {
  return WithProduct(R"("productId":"p","priceUsd":)" + price + R"(,"rewards":{"1":5})");
}
// The fragment brings its own leading comma, so an empty string leaves the rewards member out
// altogether.
std::string WithRewards(const std::string& rewards) {
  return WithProduct(R"("productId":"p","priceUsd":"1")" + rewards);
}

// Each row breaks one rule in a catalog that is otherwise valid, so the message it expects does
// not depend on the order in which rules are checked.
TEST(StoreCatalogTest, RejectsEachFaultWithItsOwnText) {
  const std::string revisionError = "revision must be an integer in 0..2147483647";
  const std::string priceError = "iap[0].priceUsd must be a positive decimal string";
  const std::string idError = "iap[0].productId is required";
  // A revision must fit a signed 32-bit integer, so 2147483648 is one too many, and 1.0 is refused
  // although it is whole. Under Forbidden the mere presence of the member is the fault, so null is
  // refused as well. Indexes in messages start at 0: a bad second element is reported as iap[1].
  const struct {
    const char* name;
    std::string text;
    Rule rule;
    std::string error;
  } rows[] = {
      {"no revision where one is required", R"({"iap":[]})", Rule::Required, revisionError},
      {"revision past 32 bits", R"({"revision":2147483648,"iap":[]})", Rule::Required, revisionError},
      {"negative revision", R"({"revision":-1,"iap":[]})", Rule::Required, revisionError},
      {"revision as a double", R"({"revision":1.0,"iap":[]})", Rule::Required, revisionError},
      {"revision as text", R"({"revision":"1","iap":[]})", Rule::Required, revisionError},
      {"null revision", R"({"revision":null,"iap":[]})", Rule::Required, revisionError},
      {"null revision in the fallback", R"({"revision":null,"iap":[]})", Rule::Forbidden,
       "revision is not allowed in the local fallback"},
      {"root is a list", "[]", Rule::Required, "root must be an object"},
      {"no iap", R"({"revision":1})", Rule::Required, "iap must be an array"},
      {"iap is an object", R"({"revision":1,"iap":{}})", Rule::Required, "iap must be an array"},
      {"null element", R"({"revision":1,"iap":[null]})", Rule::Required, "iap[0] must be an object"},
      {"second element a number", R"({"revision":1,"iap":[{"productId":"a","priceUsd":"1","rewards":{"1":1}},3]})",
       Rule::Required, "iap[1] must be an object"},
      {"numeric id", WithProduct(R"("productId":5,"priceUsd":"1","rewards":{"1":5})"), Rule::Required, idError},
      {"blank id", WithProduct(R"("productId":"  ","priceUsd":"1","rewards":{"1":5})"), Rule::Required, idError},
      {"empty id", WithProduct(R"("productId":"","priceUsd":"1","rewards":{"1":5})"), Rule::Required, idError},
      {"duplicate id",
       R"({"revision":1,"iap":[{"productId":"a","priceUsd":"1","rewards":{"1":1}},{"productId":"a","priceUsd":"2","rewards":{"1":2}}]})",
       Rule::Required, "duplicate productId a"},
      {"zero price", WithPrice(R"("0")"), Rule::Required, priceError},
      {"zero with decimals", WithPrice(R"("0.00")"), Rule::Required, priceError},
      {"negative price", WithPrice(R"("-1")"), Rule::Required, priceError},
      {"leading space", WithPrice(R"(" 1")"), Rule::Required, priceError},
      {"exponent", WithPrice(R"("1e2")"), Rule::Required, priceError},
      {"thousands separator", WithPrice(R"("1,000")"), Rule::Required, priceError},
      {"two points", WithPrice(R"("1.2.3")"), Rule::Required, priceError},
      {"only a point", WithPrice(R"(".")"), Rule::Required, priceError},
      {"empty price", WithPrice(R"("")"), Rule::Required, priceError},
      {"price as a number", WithPrice("0.99"), Rule::Required, priceError},
      {"non-ASCII digit", WithPrice("\"\xD9\xA1\""), Rule::Required, priceError},
      {"no rewards", WithRewards(""), Rule::Required, "iap[0].rewards: missing"},
      {"null rewards", WithRewards(R"(,"rewards":null)"), Rule::Required, "iap[0].rewards: missing"},
      {"zero amount", WithRewards(R"(,"rewards":{"1":0})"), Rule::Required, "iap[0].rewards: invalid"},
      {"unknown item", WithRewards(R"(,"rewards":{"7":5})"), Rule::Required, "iap[0].rewards: invalid"},
      {"empty text", "", Rule::Required, "invalid json: unexpected end"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Starts filled, so the last check proves that a failed parse empties the catalog instead of
    // leaving the old one in place.
    std::optional<StoreCatalog> catalog = StoreCatalog::Empty();
    std::string error;
    EXPECT_FALSE(StoreCatalog::TryParse(row.text, row.rule, catalog, error));
    EXPECT_EQ(error, row.error);
    EXPECT_FALSE(catalog.has_value());
  }
}

TEST(StoreCatalogTest, NullTextFailsAsTheReaderDoes) {
  std::optional<StoreCatalog> catalog;
  std::string error;
  // The cast selects the overload for C strings. Null is reported as an ordinary parse failure,
  // with the reader's own message behind the usual prefix.
  EXPECT_FALSE(StoreCatalog::TryParse(static_cast<const char*>(nullptr), Rule::Forbidden, catalog, error));
  EXPECT_EQ(error, "invalid json: null json");
}

TEST(StoreCatalogTest, AcceptsValidFormsAndKeepsTheirText) {
  // A price is digits with at most one point and a value above zero. It stays text, so "1." and
  // "007.50" come back as written. A fallback without a revision reads as revision 0. Ids are
  // case-sensitive, so "a" and "A" are two products. Unknown members are ignored, yet remain in
  // SourceJson.
  const struct {
    const char* name;
    std::string text;
    Rule rule;
    std::int64_t revision;
    std::vector<std::string> prices;
  } rows[] = {
      {"empty fallback", R"({"iap":[]})", Rule::Forbidden, 0, {}},
      {"revision 0", R"({"revision":0,"iap":[]})", Rule::Required, 0, {}},
      {"largest revision", R"({"revision":2147483647,"iap":[]})", Rule::Required, 2147483647, {}},
      {"prices as written", WithPrice(R"("0.99")"), Rule::Required, 1, {"0.99"}},
      {"whole price", WithPrice(R"("10")"), Rule::Required, 1, {"10"}},
      {"trailing point", WithPrice(R"("1.")"), Rule::Required, 1, {"1."}},
      {"leading zeros kept", WithPrice(R"("007.50")"), Rule::Required, 1, {"007.50"}},
      {"ids differ only by case, extra members ignored",
       R"({"x":1,"revision":3,"iap":[{"productId":"a","priceUsd":"1","rewards":{"1":1},"note":"n"},{"productId":"A","priceUsd":"2","rewards":{"100":1}}]})",
       Rule::Required,
       3,
       {"1", "2"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::optional<StoreCatalog> catalog;
    // Starts with old text to prove that a success clears it.
    std::string error = "stale";
    // Must stop the test on failure, since the lines below dereference the catalog.
    ASSERT_TRUE(StoreCatalog::TryParse(row.text, row.rule, catalog, error)) << error;
    EXPECT_EQ(error, "");
    EXPECT_EQ(catalog->revision, row.revision);
    EXPECT_EQ(catalog->SourceJson, row.text);
    std::vector<std::string> prices;
    for (const auto& product : catalog->iap) prices.push_back(product.priceUsd);
    EXPECT_EQ(prices, row.prices);
  }
}

TEST(StoreCatalogTest, ProductsKeepCatalogOrderAndTellTheirCoinsAndPrice) {
  const std::string text =
      R"({"revision":9,"iap":[{"productId":"mixed","priceUsd":"4.99","rewards":{"100":5,"1":300}},)"
      R"({"productId":"magnets","priceUsd":"0.99","rewards":{"100":5}}]})";
  std::optional<StoreCatalog> catalog;
  std::string error;
  ASSERT_TRUE(StoreCatalog::TryParse(text, Rule::Required, catalog, error)) << error;
  ASSERT_EQ(catalog->iap.size(), 2u);
  const StoreCatalog::Product& mixed = catalog->iap[0];
  EXPECT_EQ(mixed.productId, "mixed");
  // Rewards keep the order written in the JSON, item 100 before item 1, and are not sorted by id.
  EXPECT_EQ(mixed.rewards, (std::vector<Reward>{{ItemIds::Magnet, 5}, {ItemIds::Coin, 300}}));
  // Counts the coin reward alone: the 5 magnets add nothing to the 300, and the product that holds
  // just magnets gives 0.
  EXPECT_EQ(mixed.Coins(), 300);
  EXPECT_EQ(mixed.PriceLabel(), "$4.99");
  EXPECT_EQ(catalog->iap[1].Coins(), 0);

  // Find returns a pointer to the element inside the catalog, not a copy, so it is good no longer
  // than that list is. The id must match exactly; another case or an empty id gives null.
  EXPECT_EQ(catalog->Find("magnets"), &catalog->iap[1]);
  EXPECT_EQ(catalog->Find("MAGNETS"), nullptr);
  EXPECT_EQ(catalog->Find(""), nullptr);
}

TEST(StoreCatalogTest, ValueOverloadTakesTheGivenSourceText) {
  std::optional<StoreCatalog> catalog;
  std::string error;
  // The source text is stored as given and is not compared with the parsed value, so the caller
  // has to pass the text that belongs to it.
  ASSERT_TRUE(
      StoreCatalog::TryParse(MiniJson::Parse(R"({"iap":[]})"), "as delivered", Rule::Forbidden, catalog, error));
  EXPECT_EQ(catalog->SourceJson, "as delivered");

  // Matches what the smallest valid fallback parses to: revision 0, no products and the same
  // source text.
  const StoreCatalog empty = StoreCatalog::Empty();
  EXPECT_EQ(empty.revision, 0);
  EXPECT_TRUE(empty.iap.empty());
  EXPECT_EQ(empty.SourceJson, R"({"iap":[]})");
}

}  // namespace
}  // namespace quarvel
