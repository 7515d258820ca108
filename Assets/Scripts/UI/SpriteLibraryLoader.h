#pragma once
// The sprite library from its data asset "SpriteLibrary": one texture path per field of the
// library, and how many texture pixels make one canvas unit.
//
//   {"pixelsPerUnit":100,"Apple":"Sprites/Icons/Apple",...,"Magnet":"Sprites/Icons/Magnet",...}
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "UI/SpriteLibrary.h"

namespace quarvel {

struct SpriteLibraryAsset {
  float pixelsPerUnit = 0;  // 0 or less: the reference 100
  std::string Apple, Bird, Bow, Button, Cactus, Can, Candy, Carrot, Case, Cheese, Cup, Donut, Foot, Hut, Jelly, Lemon,
      MagnifyingGlass, Notebook, Pepper, Picture, Pie, Pizza, Pot, Spoon, Spray, Strawberry, Tomato, Magnet, Undo,
      Shuffle;

  template <class V>
  void VisitFields(V& v) {
    v("pixelsPerUnit", pixelsPerUnit);
    v("Apple", Apple);
    v("Bird", Bird);
    v("Bow", Bow);
    v("Button", Button);
    v("Cactus", Cactus);
    v("Can", Can);
    v("Candy", Candy);
    v("Carrot", Carrot);
    v("Case", Case);
    v("Cheese", Cheese);
    v("Cup", Cup);
    v("Donut", Donut);
    v("Foot", Foot);
    v("Hut", Hut);
    v("Jelly", Jelly);
    v("Lemon", Lemon);
    v("MagnifyingGlass", MagnifyingGlass);
    v("Notebook", Notebook);
    v("Pepper", Pepper);
    v("Picture", Picture);
    v("Pie", Pie);
    v("Pizza", Pizza);
    v("Pot", Pot);
    v("Spoon", Spoon);
    v("Spray", Spray);
    v("Strawberry", Strawberry);
    v("Tomato", Tomato);
    v("Magnet", Magnet);
    v("Undo", Undo);
    v("Shuffle", Shuffle);
  }
};

// Every sprite of the asset (default "SpriteLibrary"), each the whole of its texture. A field
// whose texture is missing or unreadable stays null, described in `problems` and the log (the
// icon then keeps the image it had). Null only when the asset itself is missing or unreadable.
std::shared_ptr<const SpriteLibrary> LoadSpriteLibrary(std::string_view path = "SpriteLibrary",
                                                       std::vector<std::string>* problems = nullptr);

}  // namespace quarvel
