#pragma once
// The only way any code changes an item balance. Balances live in the current save record
// (coins and boosters); every change is written there, saved with its reason tag, and then
// announced through Changed, whether or not the file write succeeded.
//
// All operations refuse (false, nothing changed, nothing raised) before the save record is
// loaded: a balance with nowhere to live cannot change.
//
// Main thread only; Changed handlers run synchronously inside the operation, after the save.
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "Meta/ItemChange.h"
#include "Meta/Reward.h"
#include "Meta/SaveData.h"
#include "core/Event.h"

namespace quarvel {

class Inventory {
 public:
  // The balance of itemId; 0 for an unregistered id or before the save is loaded.
  static std::int32_t Get(std::int32_t itemId);

  // Adds amount (> 0) of a registered item; a sum past the 32-bit maximum is capped there and
  // still succeeds.
  static bool Add(std::int32_t itemId, std::int32_t amount, std::string_view source);

  // Takes amount (> 0) when the balance holds it.
  static bool TrySpend(std::int32_t itemId, std::int32_t amount, std::string_view source);

  // Pays cost of costId for amount of rewardId in one save; refuses (changing nothing) when the
  // balance is short or the reward would pass the 32-bit maximum. Raises the cost change first.
  static bool TryExchange(std::int32_t costId, std::int32_t cost, std::int32_t rewardId, std::int32_t amount,
                          std::string_view source);

  // Adds every reward or none: an unregistered id, an amount of 0 or less, or a total past the
  // 32-bit maximum refuses the whole list. alsoInSameSave (when given) changes the record in
  // the same save, e.g. to mark a transaction key granted and drop a pending record.
  // A grant is only as good as its save: when the file cannot be written the record goes back to
  // what it was before the call and the result is false, so that nothing later (a repeated
  // delivery, a log-out) takes the grant for done while the disk lacks it.
  static bool Grant(const std::vector<Reward>& rewards, std::string_view source,
                    const std::function<void(SaveData&)>& alsoInSameSave = nullptr);

  static engine::EventSink<const ItemChange&> Changed();

  // a + b, capped at the 32-bit maximum.
  static std::int32_t SafeAdd(std::int32_t a, std::int32_t b);

  // Drops every Changed handler (test fixtures).
  static void Reset();

 private:
  static void Set(std::int32_t itemId, std::int32_t value, std::string_view source);
  // The record's member holding itemId's balance; null for an id with none.
  static std::int32_t* Balance(SaveData& record, std::int32_t itemId);
  static void Write(SaveData& record, std::int32_t itemId, std::int32_t value);
  static void RaiseChanged(std::int32_t itemId, std::int32_t oldValue, std::int32_t newValue, std::string_view source);
};

}  // namespace quarvel
