/*
 * Fills a queue of load jobs once at creation and works through it from the front, frame by frame,
 * with next marking the first job not yet run. The jobs discard what they load, so the gain rests
 * on the resource caches.
 */
#include "LevelEngine/LevelContentWarmUp.h"

#include <string>

#include "Audio/GameSounds.h"
#include "Matchers/MeshRecipe.h"
#include "Matchers/ObjectTemplates.h"
#include "UI/SpriteLibraryLoader.h"
#include "audio/Audio.h"
#include "resources/Resources.h"

namespace quarvel {
namespace {

// Every texture path the sprite library asset names (its text fields).
struct TexturePaths {
  std::vector<std::string> paths;
  void operator()(const char*, const std::string& path) {
    if (!path.empty()) paths.push_back(path);
  }
  void operator()(const char*, float) {}
};

}  // namespace

void LevelContentWarmUp::OnCreate() {
  if (auto library = engine::Resources::Load<MatchersLibraryAsset>("MatchersLibrary"))
    for (const MatchersLibraryEntry& entry : library->Matchers)
      pieces.push_back({[recipe = entry.recipe] { engine::Resources::Load<RecipeColliders>(recipe); }});
  if (auto sprites = engine::Resources::Load<SpriteLibraryAsset>("SpriteLibrary")) {
    SpriteLibraryAsset fields = *sprites;
    TexturePaths texture;
    fields.VisitFields(texture);
    for (std::string& path : texture.paths)
      pieces.push_back({[path = std::move(path)] { engine::Resources::LoadTexture(path); }});
  }
  pieces.push_back({[] { engine::Audio::Preload(GameSounds::LevelMusic); }, true});
}

void LevelContentWarmUp::OnFrame() {
  for (int done = 0; done < PiecesPerFrame && next < pieces.size(); ++done) {
    const Piece& piece = pieces[next];
    // Leaving before next moves keeps a lone piece at the front for the following frame. With
    // seven ordinary pieces the frames load 3, 3 and 1, then the music.
    if (piece.alone && done > 0) return;
    ++next;
    piece.load();
    if (piece.alone) return;
  }
}

}  // namespace quarvel
