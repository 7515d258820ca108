#pragma once
// Reads rewards in the two shapes the game meets: the exact catalog form ({"1": 500, "100": 3},
// the game's own data, so any fault is an error) and whatever the SDK's server sends for
// purchases and gift codes (skip what cannot be used, warn, never fail).
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Json/MiniJson.h"
#include "Meta/Reward.h"

namespace quarvel {

class RewardParser {
 public:
  // Lower-case names the server may use in place of item ids (server form only).
  static const std::map<std::string, std::int32_t, std::less<>>& Aliases();

  // The catalog form. On success fills rewards (items in order of first appearance, repeated
  // items summed) and clears error; on failure clears rewards and sets error to the first
  // problem found.
  static bool ParseStrict(const JsonValue& node, std::vector<Reward>& rewards, std::string& error);

  // The server form: an empty or blank text gives an empty list without a word; anything the
  // reader rejects gives an empty list and a warning; skipped entries are each logged.
  static std::vector<Reward> ParseServer(std::string_view json);

  // A copy of list with add merged in (summed into an existing entry of the same item, else
  // appended), and error cleared. When the sum would pass 2147483647, list itself comes back
  // and error says "reward overflow for item " + the item id.
  static std::vector<Reward> Merge(const std::vector<Reward>& list, const Reward& add, std::string& error);
};

}  // namespace quarvel
