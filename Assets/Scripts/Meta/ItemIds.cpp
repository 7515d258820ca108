/*
 * Holds the fixed table of items and finds entries by id. The lookup map is filled from the table
 * on first use and points into it.
 */
#include "Meta/ItemIds.h"

#include <unordered_map>

namespace quarvel {

const std::vector<ItemIds::Entry>& ItemIds::Table() {
  static const std::vector<Entry> table{
      Entry(Coin, Kind::Currency, "Coin", Slot::Wallet, true, false),
      Entry(Magnet, Kind::Consumable, "Magnet", Slot::Inventory, true, false),
      Entry(Undo, Kind::Consumable, "Undo", Slot::Inventory, true, false),
      Entry(Shuffle, Kind::Consumable, "Shuffle", Slot::Inventory, true, false),
  };
  return table;
}

const ItemIds::Entry* ItemIds::Find(std::int32_t id) {
  static const std::unordered_map<std::int32_t, const Entry*> byId = [] {
    std::unordered_map<std::int32_t, const Entry*> map;
    for (const Entry& entry : Table()) {
      // These pointers stay valid because the table is a static constant that never reallocates.
      // Were an id listed twice, emplace would keep the first entry.
      map.emplace(entry.id, &entry);
    }
    return map;
  }();
  const auto found = byId.find(id);
  return found == byId.end() ? nullptr : found->second;
}

std::string ItemIds::DisplayName(std::int32_t id) {
  const Entry* entry = Find(id);
  return entry != nullptr ? entry->name : "Item " + std::to_string(id);
}

}  // namespace quarvel
