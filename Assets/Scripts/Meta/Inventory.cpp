/*
 * Reads and changes the item balances kept in the save record. An operation first checks its
 * arguments, the balance and that a record is loaded, then writes, saves, and raises one event per
 * balance written. Add and TrySpend go through Set, while TryExchange and Grant write several
 * values ahead of a single save. Grant alone looks at the result of the save and undoes its writes
 * on failure.
 */
#include "Meta/Inventory.h"

#include <limits>

#include "Meta/ItemIds.h"
#include "Meta/SaveManager.h"

namespace quarvel {

namespace {

// Kept in 64 bits so that sums are compared before they are narrowed: 2147483647 + 1 is seen as
// too large instead of wrapping.
constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();

// A local static is constructed on first use, so handlers can be added even during static
// initialisation.
engine::Event<const ItemChange&>& ChangedEvent() {
  static engine::Event<const ItemChange&> event;
  return event;
}

}  // namespace

engine::EventSink<const ItemChange&> Inventory::Changed() { return ChangedEvent(); }

void Inventory::Reset() { ChangedEvent().Clear(); }

// Only the upper end is capped, which is enough for Add, whose amount is positive: 2147483640 + 10
// gives 2147483647.
std::int32_t Inventory::SafeAdd(std::int32_t a, std::int32_t b) {
  const std::int64_t sum = std::int64_t(a) + b;
  return sum > kMax ? std::int32_t(kMax) : std::int32_t(sum);
}

std::int32_t Inventory::Get(std::int32_t itemId) {
  SaveData* data = SaveManager::Data();
  const std::int32_t* balance = data ? Balance(*data, itemId) : nullptr;
  return balance ? *balance : 0;
}

// The one place that ties an id to a field. An item registered in ItemIds but without a case here
// would read as 0 and lose its writes silently.
std::int32_t* Inventory::Balance(SaveData& record, std::int32_t itemId) {
  switch (itemId) {
    case ItemIds::Coin:
      return &record.coins;
    case ItemIds::Magnet:
      return &record.magnets;
    case ItemIds::Undo:
      return &record.undos;
    case ItemIds::Shuffle:
      return &record.shuffles;
    default:
      return nullptr;
  }
}

void Inventory::Write(SaveData& record, std::int32_t itemId, std::int32_t value) {
  if (std::int32_t* balance = Balance(record, itemId)) *balance = value;
}

void Inventory::RaiseChanged(std::int32_t itemId, std::int32_t oldValue, std::int32_t newValue,
                             std::string_view source) {
  // Saves copying the source string when nobody listens.
  if (ChangedEvent().Empty()) return;
  ChangedEvent().Raise(ItemChange{itemId, oldValue, newValue, std::string(source)});
}

// The record must be loaded, as it is dereferenced unchecked; callers test that first.
void Inventory::Set(std::int32_t itemId, std::int32_t value, std::string_view source) {
  const std::int32_t oldValue = Get(itemId);
  Write(*SaveManager::Data(), itemId, value);
  SaveManager::Save(source);
  RaiseChanged(itemId, oldValue, value, source);
}

bool Inventory::Add(std::int32_t itemId, std::int32_t amount, std::string_view source) {
  if (amount <= 0 || !ItemIds::IsKnown(itemId) || SaveManager::Data() == nullptr) return false;
  Set(itemId, SafeAdd(Get(itemId), amount), source);
  return true;
}

bool Inventory::TrySpend(std::int32_t itemId, std::int32_t amount, std::string_view source) {
  // An unknown id reads as 0, which is below any positive amount, so it is refused without a
  // registry lookup.
  if (amount <= 0 || Get(itemId) < amount || SaveManager::Data() == nullptr) return false;
  Set(itemId, Get(itemId) - amount, source);
  return true;
}

bool Inventory::TryExchange(std::int32_t costId, std::int32_t cost, std::int32_t rewardId, std::int32_t amount,
                            std::string_view source) {
  if (cost < 1 || amount < 1 || Get(costId) < cost || !ItemIds::IsKnown(rewardId) ||
      std::int64_t(Get(rewardId)) + amount > kMax || SaveManager::Data() == nullptr) {
    return false;
  }
  const std::int32_t oldCost = Get(costId);
  const std::int32_t oldReward = Get(rewardId);
  // Written one after the other, so an exchange of an item for itself nets out as it should.
  Write(*SaveManager::Data(), costId, oldCost - cost);
  const std::int32_t newReward = Get(rewardId) + amount;
  Write(*SaveManager::Data(), rewardId, newReward);
  SaveManager::Save(source);
  RaiseChanged(costId, oldCost, oldCost - cost, source);
  // When an item is exchanged for itself, the second event starts where the first ended: 50 coins
  // paying 10 for 5 raise 50 to 40, then 40 to 45.
  RaiseChanged(rewardId, costId == rewardId ? oldCost - cost : oldReward, newReward, source);
  return true;
}

bool Inventory::Grant(const std::vector<Reward>& rewards, std::string_view source,
                      const std::function<void(SaveData&)>& alsoInSameSave) {
  if (SaveManager::Data() == nullptr) return false;
  struct Total {
    std::int32_t itemId;
    std::int32_t oldValue;
    std::int64_t total;
  };
  std::vector<Total> totals;  // in order of first appearance
  // This pass and the next only check and add up, so a refusal leaves the record untouched.
  for (const Reward& reward : rewards) {
    if (!ItemIds::IsKnown(reward.itemId) || reward.amount <= 0) return false;
    bool seen = false;
    for (const Total& t : totals) seen = seen || t.itemId == reward.itemId;
    if (!seen) totals.push_back({reward.itemId, Get(reward.itemId), Get(reward.itemId)});
  }
  for (const Reward& reward : rewards) {
    for (Total& t : totals) {
      if (t.itemId != reward.itemId) continue;
      // Rewards of the same item are merged: two of 5 on a balance of 3 make 13, announced as one
      // change from 3 to 13.
      t.total += reward.amount;
      if (t.total > kMax) return false;
    }
  }
  SaveData& record = *SaveManager::Data();
  // The whole record is copied because the callback may change any field, not just balances.
  SaveData before = record;
  for (const Total& t : totals) Write(record, t.itemId, std::int32_t(t.total));
  if (alsoInSameSave) alsoInSameSave(record);
  if (!SaveManager::Save(source)) {
    *SaveManager::Data() = std::move(before);
    return false;
  }
  for (const Total& t : totals) RaiseChanged(t.itemId, t.oldValue, std::int32_t(t.total), source);
  return true;
}

}  // namespace quarvel
