#pragma once
// The registry of item identifiers the game knows. Balances themselves live in the save record
// and change only through Inventory.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace quarvel {

class ItemIds {
 public:
  static constexpr std::int32_t Coin = 1;
  static constexpr std::int32_t Magnet = 100;
  static constexpr std::int32_t Undo = 101;
  static constexpr std::int32_t Shuffle = 102;

  enum class Kind { Currency = 0, Consumable = 1 };
  enum class Slot { Wallet = 0, Inventory = 1 };

  // kind, grantTo, displayable and permission describe the item; no balance logic reads them.
  struct Entry {
    Entry(std::int32_t id_, Kind kind_, std::string name_, Slot grantTo_, bool displayable_, bool permission_)
        : id(id_),
          kind(kind_),
          name(std::move(name_)),
          grantTo(grantTo_),
          displayable(displayable_),
          permission(permission_) {}

    std::int32_t id;
    Kind kind;
    std::string name;
    Slot grantTo;
    bool displayable;
    bool permission;
  };

  // Every known item, in registry order; built once, on first use.
  static const std::vector<Entry>& Table();
  // The entry of id, or null for an unregistered id.
  static const Entry* Find(std::int32_t id);
  static bool IsKnown(std::int32_t id) { return Find(id) != nullptr; }
  // The entry's name, or "Item " + id for an unregistered id.
  static std::string DisplayName(std::int32_t id);
};

}  // namespace quarvel
