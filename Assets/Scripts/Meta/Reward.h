#pragma once
// One (item, amount) pair of a reward; a reward is a list of them. Stored in the save file and
// in catalogs as {"itemId":...,"amount":...}.
#include <cstdint>
#include <string>
#include <vector>

namespace quarvel {

struct Reward {
  std::int32_t itemId = 0;
  std::int32_t amount = 0;

  // Field order of the record serializer (the save file's pending purchases).
  template <class V>
  void VisitFields(V& v) {
    v("itemId", itemId);
    v("amount", amount);
  }

  friend bool operator==(const Reward&, const Reward&) = default;
};

// "1x500,100x5": item id, "x", amount, joined by commas; empty text for an empty list. Log lines
// and the content tool print rewards this way.
inline std::string DescribeRewards(const std::vector<Reward>& rewards) {
  std::string text;
  for (const Reward& reward : rewards) {
    if (!text.empty()) {
      text += ',';
    }
    text += std::to_string(reward.itemId);
    text += 'x';
    text += std::to_string(reward.amount);
  }
  return text;
}

}  // namespace quarvel
