/*
 * Finds the sprite that belongs to a booster or an object kind. For object kinds a single switch,
 * SlotOf, names the field, and the getter reads through it, so filling and reading cannot disagree
 * about which field a kind uses.
 */
#include "UI/SpriteLibrary.h"

namespace quarvel {

// The switch has no default, so compilers can warn when a new booster type is left out.
SpriteLibrary::SpritePtr SpriteLibrary::GetSpriteByBoosterType(BoosterType type) const {
  switch (type) {
    case BoosterType::MAGNET:
      return Magnet;
    case BoosterType::UNDO:
      return Undo;
    case BoosterType::SHUFFLE:
      return Shuffle;
  }
  // Reached only by a value outside the three cases, such as a number cast to the enum.
  return nullptr;
}

// The pointer leads into this library and is valid only as long as the library is.
SpriteLibrary::SpritePtr* SpriteLibrary::SlotOf(MatchingType type) {
  switch (type) {
    case MatchingType::APPLE:
      return &Apple;
    case MatchingType::BIRD:
      return &Bird;
    case MatchingType::BOW:
      return &Bow;
    case MatchingType::BUTTON:
      return &Button;
    case MatchingType::CACTUS:
      return &Cactus;
    case MatchingType::CAN:
      return &Can;
    case MatchingType::CANDY:
      return &Candy;
    case MatchingType::CARROT:
      return &Carrot;
    case MatchingType::CASE:
      return &Case;
    case MatchingType::CHEESE:
      return &Cheese;
    case MatchingType::CUP:
      return &Cup;
    case MatchingType::DONUT:
      return &Donut;
    case MatchingType::FOOT:
      return &Foot;
    case MatchingType::HUT:
      return &Hut;
    case MatchingType::JELLY:
      return &Jelly;
    case MatchingType::LEMON:
      return &Lemon;
    case MatchingType::MAGNIFYING_GLASS:
      return &MagnifyingGlass;
    case MatchingType::NOTEBOOK:
      return &Notebook;
    case MatchingType::PEPPER:
      return &Pepper;
    case MatchingType::PICTURE:
      return &Picture;
    case MatchingType::PIE:
      return &Pie;
    case MatchingType::PIZZA:
      return &Pizza;
    case MatchingType::POT:
      return &Pot;
    case MatchingType::SPOON:
      return &Spoon;
    case MatchingType::SPRAY:
      return &Spray;
    case MatchingType::STRAWBERRY:
      return &Strawberry;
    case MatchingType::TOMATO:
      return &Tomato;
    // Listed by name, though they have no picture, to keep the switch complete without a default.
    case MatchingType::EMPTY:
    case MatchingType::MATCHED:
      break;
  }
  return nullptr;
}

SpriteLibrary::SpritePtr SpriteLibrary::GetSpriteByMatchingType(MatchingType type) const {
  // SlotOf is not const because it hands out a writable slot; here the slot is only read, so the
  // cast changes nothing.
  const SpritePtr* slot = const_cast<SpriteLibrary*>(this)->SlotOf(type);
  return slot ? *slot : nullptr;
}

}  // namespace quarvel
