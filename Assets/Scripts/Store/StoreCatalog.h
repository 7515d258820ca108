#pragma once
// The real-money products the shop sells, and the reader of their JSON form:
//
//   {"revision":7,"iap":[{"productId":"pack_small","priceUsd":"0.99","rewards":{"1":500}}]}
//
// Catalogs come from the server and the cache file (with a revision, which orders them) and from
// the fallback resource shipped with the game (without one). Reading never throws: bad content
// gives no catalog and one fixed error text, which the catalog service logs.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Json/MiniJson.h"
#include "Meta/Reward.h"

namespace quarvel {

class StoreCatalog {
 public:
  // Whether the text must carry a revision (server and cache) or must not (fallback resource).
  enum class Revision { Required = 0, Forbidden = 1 };

  struct Product {
    std::string productId;
    std::string priceUsd;  // exactly as written in the catalog, never reformatted
    std::vector<Reward> rewards;

    // "$" + priceUsd.
    std::string PriceLabel() const { return "$" + priceUsd; }
    // The amount of the first coin reward, or 0.
    std::int32_t Coins() const;
  };

  std::int64_t revision = 0;
  std::vector<Product> iap;
  std::string SourceJson;  // the exact text the catalog was read from

  // Reads text with MiniJson, then as the value overload does. A null text fails like the
  // reader does ("invalid json: null json").
  static bool TryParse(std::string_view text, Revision rule, std::optional<StoreCatalog>& catalog, std::string& error);
  static bool TryParse(const char* text, Revision rule, std::optional<StoreCatalog>& catalog, std::string& error);
  // A value already read; sourceText becomes SourceJson. Stops at the first problem.
  static bool TryParse(const JsonValue& root, std::string_view sourceText, Revision rule,
                       std::optional<StoreCatalog>& catalog, std::string& error);

  // No products, revision 0, SourceJson {"iap":[]}.
  static StoreCatalog Empty();

  // The first product whose id equals productId exactly, or null.
  const Product* Find(std::string_view productId) const;
};

}  // namespace quarvel
