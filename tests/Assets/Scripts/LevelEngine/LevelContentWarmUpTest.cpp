// The level's content loaded ahead of the first level, a few pieces a frame.
#include "LevelEngine/LevelContentWarmUp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../Matchers/MatchersContentFixture.h"
#include "Matchers/MeshRecipe.h"
#include "Matchers/ObjectTemplates.h"
#include "UI/SpriteLibraryLoader.h"
#include "core/SceneObject.h"
#include "resources/Resources.h"

namespace quarvel {
namespace {

using LevelContentWarmUpTest = testing::MatchersContentFixture;

TEST_F(LevelContentWarmUpTest, LoadsEveryKindsCollidersAndSpriteAFewAFrame) {
  std::vector<std::string> recipes;
  for (const auto& entry : engine::Resources::Load<MatchersLibraryAsset>("MatchersLibrary")->Matchers)
    recipes.push_back(entry.recipe);
  const std::vector<std::string> textures = {"Sprites/Icons/Apple", "Sprites/Icons/Tomato", "Sprites/Icons/Magnet",
                                             "Sprites/Icons/Shuffle"};
  // The library must list exactly 27 kinds. The totals below are built from this count, so adding
  // or removing a kind means changing it here.
  ASSERT_EQ(recipes.size(), 27u);
  // Each IsLoaded result adds 0 or 1, so the sum runs from 0 to 31: 27 recipes plus 4 textures.
  const auto loaded = [&] {
    int n = 0;
    for (const auto& recipe : recipes) n += engine::Resources::IsLoaded<RecipeColliders>(recipe);
    for (const auto& texture : textures) n += engine::Resources::IsLoaded<engine::Texture>(texture);
    return n;
  };
  // Loading the library above must not pull in a recipe's colliders or one of these textures, or
  // the final count would prove nothing about the warm-up.
  ASSERT_EQ(loaded(), 0);

  auto& warmUp = engine::SceneObject::Create("WarmUp").AddComponent<LevelContentWarmUp>();
  const std::size_t pieces = warmUp.Remaining();
  // The kinds, the sprite library's textures and the music.
  EXPECT_GE(pieces, recipes.size() + 30 + 1);
  int frames = 0;
  // The limit of 100 frames turns a warm-up that stalls into a failed check below instead of an
  // endless loop.
  while (warmUp.Remaining() > 0 && frames < 100) {
    // Both counts are unsigned. If Remaining ever grew, the subtraction would wrap to a huge
    // number and fail the limit per frame.
    const std::size_t before = warmUp.Remaining();
    Step();
    ++frames;
    EXPECT_LE(before - warmUp.Remaining(), static_cast<std::size_t>(LevelContentWarmUp::PiecesPerFrame));
    EXPECT_LT(warmUp.Remaining(), before) << "every frame loads something";
  }
  EXPECT_EQ(warmUp.Remaining(), 0u);
  EXPECT_EQ(loaded(), static_cast<int>(recipes.size() + textures.size()));
}

}  // namespace
}  // namespace quarvel
