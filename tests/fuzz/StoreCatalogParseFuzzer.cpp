// StoreCatalog.TryParse on arbitrary bytes, under both revision rules: either an error text and
// no catalog, or a catalog that keeps the exact source text and whose every product has a
// unique, non-blank id, a positive decimal price and a valid reward list.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "Json/MiniJson.h"
#include "Meta/ItemIds.h"
#include "Store/DecimalText.h"
#include "Store/StoreCatalog.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  quarvel::fuzz::SilenceLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quarvel;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const auto rule : {StoreCatalog::Revision::Required, StoreCatalog::Revision::Forbidden}) {
    std::optional<StoreCatalog> catalog;
    std::string error;
    if (!StoreCatalog::TryParse(text, rule, catalog, error)) {
      QUARVEL_FUZZ_CHECK(!catalog && !error.empty());
      continue;
    }
    QUARVEL_FUZZ_CHECK(catalog && error.empty());
    QUARVEL_FUZZ_CHECK(catalog->SourceJson == text);
    QUARVEL_FUZZ_CHECK(catalog->revision >= 0 && catalog->revision <= 2147483647);
    QUARVEL_FUZZ_CHECK(rule == StoreCatalog::Revision::Required || catalog->revision == 0);
    std::set<std::string> ids;
    for (const StoreCatalog::Product& product : catalog->iap) {
      QUARVEL_FUZZ_CHECK(!MiniJson::IsBlank(product.productId) && ids.insert(product.productId).second);
      QUARVEL_FUZZ_CHECK(DecimalText::IsPositive(product.priceUsd));
      QUARVEL_FUZZ_CHECK(!product.rewards.empty() && product.Coins() >= 0);
      for (const Reward& reward : product.rewards) {
        QUARVEL_FUZZ_CHECK(ItemIds::IsKnown(reward.itemId) && reward.amount >= 1);
      }
      QUARVEL_FUZZ_CHECK(catalog->Find(product.productId) == &product);
    }
  }
  return 0;
}
