#pragma once
// Kind of a tappable object, of a flying icon and of a tray cell. Level files store it as its
// number, so the values never change.
#include <cstdint>

namespace quarvel {

enum class MatchingType : std::int32_t {
  // Cell states only.
  EMPTY = 0,
  MATCHED = 1,
  // Object kinds: every value from APPLE on.
  APPLE = 2,
  BIRD = 3,
  BOW = 4,
  BUTTON = 5,
  CACTUS = 6,
  CAN = 7,
  CANDY = 8,
  CARROT = 9,
  CASE = 10,
  CHEESE = 11,
  CUP = 12,
  DONUT = 13,
  FOOT = 14,
  HUT = 15,
  JELLY = 16,
  LEMON = 17,
  MAGNIFYING_GLASS = 18,
  NOTEBOOK = 19,
  PEPPER = 20,
  PICTURE = 21,
  PIE = 22,
  PIZZA = 23,
  POT = 24,
  SPOON = 25,
  SPRAY = 26,
  STRAWBERRY = 27,
  TOMATO = 28,
};

inline constexpr bool IsObjectKind(MatchingType type) { return static_cast<std::int32_t>(type) >= 2; }

}  // namespace quarvel
