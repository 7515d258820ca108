#pragma once
// The three icons of one found match, in tray order. An immutable value: two records are equal
// when they hold the same three icons. "No record" is std::nullopt, so two missing records
// compare equal and a missing one differs from any present one.
#include <cstddef>
#include <functional>
#include <string>

namespace quarvel {

class MatchingFlyingIcon;

class MatchedThree {
 public:
  MatchedThree(MatchingFlyingIcon* left, MatchingFlyingIcon* mid, MatchingFlyingIcon* right)
      : left_(left), mid_(mid), right_(right) {}
  MatchedThree(const MatchedThree&) = default;
  MatchedThree& operator=(const MatchedThree&) = delete;  // set only when made

  MatchingFlyingIcon* left() const { return left_; }
  MatchingFlyingIcon* mid() const { return mid_; }
  MatchingFlyingIcon* right() const { return right_; }

  // A copy holding the same three icons.
  MatchedThree Clone() const { return *this; }
  void Deconstruct(MatchingFlyingIcon*& left, MatchingFlyingIcon*& mid, MatchingFlyingIcon*& right) const {
    left = left_;
    mid = mid_;
    right = right_;
  }

  bool Equals(const MatchedThree& other) const {
    return left_ == other.left_ && mid_ == other.mid_ && right_ == other.right_;
  }
  friend bool operator==(const MatchedThree& a, const MatchedThree& b) { return a.Equals(b); }
  friend bool operator!=(const MatchedThree& a, const MatchedThree& b) { return !a.Equals(b); }

  // The record type's hash combined with the three icons'.
  std::size_t Hash() const;
  // "MatchedThree { left = <icon>, mid = <icon>, right = <icon> }"; a missing icon adds nothing.
  std::string ToString() const;

 private:
  MatchingFlyingIcon* left_;
  MatchingFlyingIcon* mid_;
  MatchingFlyingIcon* right_;
};

}  // namespace quarvel

template <>
struct std::hash<quarvel::MatchedThree> {
  std::size_t operator()(const quarvel::MatchedThree& m) const { return m.Hash(); }
};
