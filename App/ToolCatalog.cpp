// quarvel-tool catalog FILE|- --revision required|forbidden: a store catalog read as the game
// reads it, from the server or cache (required) or as the shipped fallback (forbidden).
#include <optional>
#include <ostream>

#include "Store/StoreCatalog.h"
#include "ToolCommands.h"

namespace quarvel::tool {

int RunCatalog(CommandArgs args, std::ostream& out, std::ostream& err) {
  if (args.size() != 3 || args[1] != "--revision" || (args[2] != "required" && args[2] != "forbidden")) {
    return UsageError("catalog", err);
  }
  std::string text;
  if (!ReadInput(args[0], text, err)) {
    return ExitFailed;
  }
  const auto rule = args[2] == "required" ? StoreCatalog::Revision::Required : StoreCatalog::Revision::Forbidden;
  std::optional<StoreCatalog> catalog;
  std::string error;
  if (!StoreCatalog::TryParse(std::string_view(text), rule, catalog, error)) {
    err << error << '\n';
    return ExitFailed;
  }
  out << "ok " << catalog->revision << ' ' << catalog->iap.size() << '\n';
  for (const StoreCatalog::Product& product : catalog->iap) {
    out << product.productId << ' ' << product.priceUsd << ' ' << DescribeRewards(product.rewards) << '\n';
  }
  return ExitOk;
}

}  // namespace quarvel::tool
