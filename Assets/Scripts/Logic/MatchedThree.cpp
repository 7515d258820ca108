/*
 * Builds the hash and the text form of a match from its three icon pointers.
 */
#include "Logic/MatchedThree.h"

#include <typeindex>

#include "UI/MatchingFlyingIcon.h"

namespace quarvel {

std::size_t MatchedThree::Hash() const {
  // h = ((type * k + left) * k + mid) * k + right, wrapping.
  constexpr std::size_t k = static_cast<std::size_t>(-1521134295);
  // Hashes addresses, in line with Equals, which compares pointers; the same icons in another
  // order are a different record.
  const std::hash<const MatchingFlyingIcon*> member;
  std::size_t h = std::hash<std::type_index>()(std::type_index(typeid(MatchedThree)));
  h = h * k + member(left_);
  h = h * k + member(mid_);
  h = h * k + member(right_);
  return h;
}

std::string MatchedThree::ToString() const {
  // The null check lets a record with missing icons be printed.
  const auto text = [](const MatchingFlyingIcon* icon) { return icon ? icon->ToString() : std::string(); };
  return "MatchedThree { left = " + text(left_) + ", mid = " + text(mid_) + ", right = " + text(right_) + " }";
}

}  // namespace quarvel
