#pragma once
// The pictures of the level: one sprite per object kind, and one per booster.
#include <memory>

#include "Boosters/BoosterType.h"
#include "Logic/MatchingType.h"
#include "ui/Sprite.h"

namespace quarvel {

struct SpriteLibrary {
  using SpritePtr = std::shared_ptr<const engine::Sprite>;

  SpritePtr Apple, Bird, Bow, Button, Cactus, Can, Candy, Carrot, Case, Cheese, Cup, Donut, Foot, Hut, Jelly, Lemon,
      MagnifyingGlass, Notebook, Pepper, Picture, Pie, Pizza, Pot, Spoon, Spray, Strawberry, Tomato;
  SpritePtr Magnet, Undo, Shuffle;  // the booster buttons

  // The kind's sprite; null for EMPTY, MATCHED and any value that is no kind.
  SpritePtr GetSpriteByMatchingType(MatchingType type) const;
  // The booster's button picture; null for a value that is no booster.
  SpritePtr GetSpriteByBoosterType(BoosterType type) const;
  // The field for a kind, for filling the library; null for values that are no kind.
  SpritePtr* SlotOf(MatchingType type);
};

}  // namespace quarvel
