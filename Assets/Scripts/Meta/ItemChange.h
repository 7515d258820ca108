#pragma once
// One change of an item balance, announced by Inventory.Changed.
#include <cstdint>
#include <string>

namespace quarvel {

struct ItemChange {
  std::int32_t itemId = 0;
  std::int32_t oldValue = 0;
  std::int32_t newValue = 0;
  std::string source;  // the reason tag of the save that carried the change

  // In 64 bits: a change from 0 to the cap and back must not overflow.
  std::int64_t Delta() const { return std::int64_t(newValue) - oldValue; }

  friend bool operator==(const ItemChange&, const ItemChange&) = default;
};

}  // namespace quarvel
