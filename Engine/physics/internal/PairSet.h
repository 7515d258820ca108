#pragma once
// A set of unordered pairs of ids, by open addressing in one array: the touching pairs of a
// substep are gathered into one of these and looked up in the last substep's, a few hundred of
// each every substep, without sorting and, once it has grown, without allocating.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

class PairSet {
 public:
  // Empties the set and keeps its room.
  void Clear() {
    std::fill(slots_.begin(), slots_.end(), Empty);
    count_ = 0;
  }

  bool Contains(int a, int b) const {
    if (slots_.empty()) return false;
    const std::uint64_t key = Key(a, b);
    for (std::size_t i = Home(key);; i = (i + 1) & (slots_.size() - 1)) {
      if (slots_[i] == key) return true;
      if (slots_[i] == Empty) return false;
    }
  }

  // Adds the pair; false if it was there already.
  bool Insert(int a, int b) {
    // At most half full, so that every probe ends soon at an empty slot.
    if (2 * (count_ + 1) > slots_.size()) Grow();
    const std::uint64_t key = Key(a, b);
    for (std::size_t i = Home(key);; i = (i + 1) & (slots_.size() - 1)) {
      if (slots_[i] == key) return false;
      if (slots_[i] == Empty) {
        slots_[i] = key;
        ++count_;
        return true;
      }
    }
  }

  std::size_t Size() const { return count_; }

 private:
  // No pair's key: that would need both ids to be -1.
  static constexpr std::uint64_t Empty = ~std::uint64_t(0);

  static std::uint64_t Key(int a, int b) {
    if (a > b) std::swap(a, b);
    return (std::uint64_t(std::uint32_t(a)) << 32) | std::uint32_t(b);
  }
  // Fibonacci hashing: the key's top bits after a multiply by 2^64 / φ spread nearby ids apart.
  std::size_t Home(std::uint64_t key) const { return std::size_t((key * 0x9E3779B97F4A7C15ull) >> shift_); }

  void Grow() {
    std::vector<std::uint64_t> old;
    old.swap(slots_);
    slots_.assign(old.empty() ? 64 : 2 * old.size(), Empty);
    shift_ = 64;
    for (std::size_t size = slots_.size(); size > 1; size /= 2) --shift_;
    count_ = 0;
    for (std::uint64_t key : old)
      if (key != Empty) Insert(int(key >> 32), int(std::uint32_t(key)));
  }

  std::vector<std::uint64_t> slots_;
  std::size_t count_ = 0;
  int shift_ = 64;
};

}  // namespace engine
