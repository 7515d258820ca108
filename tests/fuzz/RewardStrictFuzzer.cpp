// RewardParser.ParseStrict on whatever MiniJson reads: either an error text and no list, or a
// list of registered items, each once, with amounts from 1 to 2147483647.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "Json/MiniJson.h"
#include "Meta/ItemIds.h"
#include "Meta/RewardParser.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  quarvel::fuzz::SilenceLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quarvel;
  JsonValue node;
  if (!MiniJson::TryParse(std::string_view(reinterpret_cast<const char*>(data), size), node)) {
    return 0;
  }
  std::vector<Reward> rewards;
  std::string error;
  if (!RewardParser::ParseStrict(node, rewards, error)) {
    QUARVEL_FUZZ_CHECK(!error.empty() && rewards.empty());
    return 0;
  }
  QUARVEL_FUZZ_CHECK(error.empty() && !rewards.empty());
  std::set<std::int32_t> seen;
  for (const Reward& reward : rewards) {
    QUARVEL_FUZZ_CHECK(ItemIds::IsKnown(reward.itemId) && reward.amount >= 1);
    QUARVEL_FUZZ_CHECK(seen.insert(reward.itemId).second);
  }
  return 0;
}
