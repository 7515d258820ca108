#pragma once
// The pictures of the level: one sprite per object kind, and the magnet's.
#include <memory>

#include "Logic/MatchingType.h"
#include "ui/Sprite.h"

namespace quarvel {

struct SpriteLibrary {
  using SpritePtr = std::shared_ptr<const engine::Sprite>;

  SpritePtr Apple, Bird, Bow, Button, Cactus, Can, Candy, Carrot, Case, Cheese, Cup, Donut, Foot, Hut, Jelly, Lemon,
      MagnifyingGlass, Notebook, Pepper, Picture, Pie, Pizza, Pot, Spoon, Spray, Strawberry, Tomato;
  SpritePtr Magnet;  // the magnet booster's button

  // The kind's sprite; null for EMPTY, MATCHED and any value that is no kind.
  SpritePtr GetSpriteByMatchingType(MatchingType type) const;
  // The field for a kind, for filling the library; null for values that are no kind.
  SpritePtr* SlotOf(MatchingType type);
};

}  // namespace quarvel
