/*
 * Turns the asset's texture paths into a filled SpriteLibrary. Fields pairs each path with the
 * slot it fills, and LoadSpriteLibrary walks those pairs, loading one texture per slot. A failure
 * in one field is reported and skipped, so the rest still load.
 */
#include "UI/SpriteLibraryLoader.h"

#include <utility>
#include <vector>

#include "core/Log.h"
#include "resources/Resources.h"

namespace quarvel {
namespace {

// The asset's path fields in the order of the library's, paired with the slot each fills.
struct Field {
  // Used only in the problem messages.
  const char* name;
  const std::string* path;
  SpriteLibrary::SpritePtr* slot;
};

// The rows point into both arguments, so the list must not outlive either. A sprite field without
// a row here would stay null with no complaint.
std::vector<Field> Fields(const SpriteLibraryAsset& a, SpriteLibrary& l) {
  return {{"Apple", &a.Apple, &l.Apple},
          {"Bird", &a.Bird, &l.Bird},
          {"Bow", &a.Bow, &l.Bow},
          {"Button", &a.Button, &l.Button},
          {"Cactus", &a.Cactus, &l.Cactus},
          {"Can", &a.Can, &l.Can},
          {"Candy", &a.Candy, &l.Candy},
          {"Carrot", &a.Carrot, &l.Carrot},
          {"Case", &a.Case, &l.Case},
          {"Cheese", &a.Cheese, &l.Cheese},
          {"Cup", &a.Cup, &l.Cup},
          {"Donut", &a.Donut, &l.Donut},
          {"Foot", &a.Foot, &l.Foot},
          {"Hut", &a.Hut, &l.Hut},
          {"Jelly", &a.Jelly, &l.Jelly},
          {"Lemon", &a.Lemon, &l.Lemon},
          {"MagnifyingGlass", &a.MagnifyingGlass, &l.MagnifyingGlass},
          {"Notebook", &a.Notebook, &l.Notebook},
          {"Pepper", &a.Pepper, &l.Pepper},
          {"Picture", &a.Picture, &l.Picture},
          {"Pie", &a.Pie, &l.Pie},
          {"Pizza", &a.Pizza, &l.Pizza},
          {"Pot", &a.Pot, &l.Pot},
          {"Spoon", &a.Spoon, &l.Spoon},
          {"Spray", &a.Spray, &l.Spray},
          {"Strawberry", &a.Strawberry, &l.Strawberry},
          {"Tomato", &a.Tomato, &l.Tomato},
          {"Magnet", &a.Magnet, &l.Magnet},
          {"Undo", &a.Undo, &l.Undo},
          {"Shuffle", &a.Shuffle, &l.Shuffle}};
}

}  // namespace

// Problems are appended to the caller's list, which is not cleared first, and are logged even when
// no list is given.
std::shared_ptr<const SpriteLibrary> LoadSpriteLibrary(std::string_view path, std::vector<std::string>* problems) {
  const auto complain = [problems](const std::string& what) {
    engine::Log::Warning("SpriteLibrary: " + what);
    if (problems) problems->push_back(what);
  };
  auto asset = engine::Resources::Load<SpriteLibraryAsset>(path);
  if (!asset) {
    complain("asset \"" + std::string(path) + "\" is missing or unreadable");
    return nullptr;
  }
  // One scale serves all the sprites; an asset value of 0 or less selects the reference.
  const float pixelsPerUnit = asset->pixelsPerUnit > 0 ? asset->pixelsPerUnit : engine::Sprite::ReferencePixelsPerUnit;
  auto library = std::make_shared<SpriteLibrary>();
  for (auto [name, texturePath, slot] : Fields(*asset, *library)) {
    // Checked apart from loading so that the message tells an unset path from a bad texture.
    if (texturePath->empty()) {
      complain(std::string(name) + " has no texture path");
      continue;
    }
    auto texture = engine::Resources::LoadTexture(*texturePath);
    if (!texture || !texture->IsValid()) {
      complain(std::string(name) + ": texture \"" + *texturePath + "\" is missing or unreadable");
      continue;
    }
    auto sprite = engine::Sprite::FromTexture(std::move(texture));
    // Set before the sprite goes into its slot, because the library holds it as const.
    sprite->pixelsPerUnit = pixelsPerUnit;
    *slot = std::move(sprite);
  }
  return library;
}

}  // namespace quarvel
