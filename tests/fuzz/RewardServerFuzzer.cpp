// RewardParser.ParseServer on arbitrary bytes: it never fails, and whatever it returns is a
// list of registered items, each once, with amounts from 1 to 2147483647.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "Meta/ItemIds.h"
#include "Meta/RewardParser.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  quarvel::fuzz::SilenceLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quarvel;
  const std::vector<Reward> rewards =
      RewardParser::ParseServer(std::string_view(reinterpret_cast<const char*>(data), size));
  std::set<std::int32_t> seen;
  for (const Reward& reward : rewards) {
    QUARVEL_FUZZ_CHECK(ItemIds::IsKnown(reward.itemId) && reward.amount >= 1);
    QUARVEL_FUZZ_CHECK(seen.insert(reward.itemId).second);
  }
  return 0;
}
