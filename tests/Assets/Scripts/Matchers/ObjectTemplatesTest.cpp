// The shipped object content: recipes turned into meshes and colliders, the object library and
// sprite library assets, and what the templates do when they fall.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Matchers/MatchingObject.h"
#include "Matchers/MeshRecipe.h"
#include "Matchers/ObjectTemplates.h"
#include "MatchersContentFixture.h"
#include "UI/SpriteLibraryLoader.h"
#include "core/SceneObject.h"
#include "core/Template.h"
#include "physics/Collider.h"
#include "physics/PhysicsWorld.h"
#include "physics/RigidBody.h"
#include "resources/MeshPrimitives.h"
#include "resources/RecordSerializer.h"
#include "resources/Resources.h"
#include "scene/MeshRenderer.h"

namespace quarvel {
namespace {

using engine::Vector3;

// The tests walk the kinds as plain ints from here to LastKind and cast each back, so every value
// between the two must be a real kind. A kind added in between is covered by itself, while one
// added after TOMATO needs a new LastKind.
constexpr int FirstKind = static_cast<int>(MatchingType::APPLE);
constexpr int LastKind = static_cast<int>(MatchingType::TOMATO);

MeshRecipe Recipe(const std::string& json) { return engine::RecordSerializer::FromJson<MeshRecipe>(json); }

using ObjectContent = testing::MatchersContentFixture;

// A recipe of one part of each collider kind: a box at an offset, a rotated cylinder, a cone
// (no such collider in physics: a hull) and a decor sphere that gets none.
constexpr const char* MixedRecipe = R"({"parts":[
  {"shape":"box","size":[0.4,0.2,0.2],"position":[0,-0.1,0],"color":"#FF0000"},
  {"shape":"cylinder","size":[0.1,0.3,0.1],"position":[0.2,0,0],"rotation":[0,0,90],"color":"#00FF00"},
  {"shape":"cone","size":[0.2,0.2,0.2],"position":[0,0.2,0]},
  {"shape":"sphere","size":[0.05,0.05,0.05],"position":[0,0.3,0],"decor":true}]})";

TEST_F(ObjectContent, RecipeCombinesItsPartsWithTheirColours) {
  const MeshRecipe recipe = Recipe(MixedRecipe);
  ASSERT_EQ(ValidateRecipe(recipe), "");
  const engine::Mesh mesh = BuildRecipeMesh(recipe, "Test");
  // Parts are appended without merging vertices, so the counts simply add up. Size does not change
  // a vertex count, which is why unit shapes will do. The 20 segments around, and 14 along for the
  // sphere, are what a part gets when it names none.
  const std::size_t expected = engine::MeshPrimitives::Box({1, 1, 1}).VertexCount() +
                               engine::MeshPrimitives::Cylinder(0.5f, 1, 20).VertexCount() +
                               engine::MeshPrimitives::Cone(0.5f, 1, 20).VertexCount() +
                               engine::MeshPrimitives::Sphere(0.5f, 20, 14).VertexCount();
  EXPECT_EQ(mesh.VertexCount(), expected);
  EXPECT_EQ(mesh.Validate(), "");
  // Two of the parts have no colour, yet every vertex needs an entry, because colours are matched
  // to vertices by index.
  ASSERT_EQ(mesh.colors.size(), mesh.VertexCount());
  EXPECT_EQ(mesh.colors.front(), (engine::Color{1, 0, 0, 1}));  // the box comes first
  EXPECT_EQ(mesh.colors.back(), engine::Color::White());        // no colour: white
  // The box spans x -0.2..0.2; the lying cylinder reaches 0.2 + 0.15; the sphere tops at 0.325.
  EXPECT_NEAR(mesh.bounds.min.x, -0.2f, 1e-4f);
  // The cylinder is 0.3 high and turned by 90 degrees about z, so its height lies along x and half
  // of it extends past the centre at 0.2.
  EXPECT_NEAR(mesh.bounds.max.x, 0.35f, 1e-4f);
  EXPECT_NEAR(mesh.bounds.max.y, 0.325f, 1e-4f);
}

TEST_F(ObjectContent, RecipeCollidersOnePerSolidPart) {
  const MeshRecipe recipe = Recipe(MixedRecipe);
  auto& root = engine::SceneObject::Create("Root");
  // Four parts give three colliders, since the decor sphere is left out. The parts lie too far
  // from a convex whole to be merged into one hull.
  EXPECT_EQ(AddRecipeColliders(root, recipe), 3);
  auto* box = root.GetComponent<engine::BoxCollider>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->Size(), Vector3(0.4f, 0.2f, 0.2f));
  // An unrotated part needs no child: its position becomes the centre of a collider on the root.
  EXPECT_EQ(box->Center(), Vector3(0, -0.1f, 0));
  // The rotated part sits on a child placed like the part.
  auto* cylinder = root.GetComponentInChildren<engine::CylinderCollider>();
  ASSERT_NE(cylinder, nullptr);
  // The search in children also looks at the root itself, so this proves that the cylinder really
  // sits on another object.
  EXPECT_NE(&cylinder->Owner(), &root);
  EXPECT_EQ(cylinder->Owner().GetTransform().LocalPosition(), Vector3(0.2f, 0, 0));
  // Size is given as full extents: the diameter of 0.1 is halved for the radius, while 0.3 along y
  // is the height as it stands.
  EXPECT_FLOAT_EQ(cylinder->Radius(), 0.05f);
  EXPECT_FLOAT_EQ(cylinder->Height(), 0.3f);
  auto* hull = root.GetComponent<engine::ConvexHullCollider>();
  ASSERT_NE(hull, nullptr);
  // Four points are the fewest that can enclose a volume.
  EXPECT_GE(hull->Points().size(), 4u);
  EXPECT_EQ(root.GetComponentsInChildren<engine::SphereCollider>().size(), 0u);  // decor
}

// The "hull" setting replaces the collider for each part with one around all solid parts, so even
// the box and the rotated cylinder get none of their own.
TEST_F(ObjectContent, HullRecipeHasOneHullWithoutItsDecor) {
  MeshRecipe recipe = Recipe(MixedRecipe);
  recipe.collider = "hull";
  auto& root = engine::SceneObject::Create("Root");
  EXPECT_EQ(AddRecipeColliders(root, recipe), 1);
  auto colliders = root.GetComponentsInChildren<engine::Collider>();
  ASSERT_EQ(colliders.size(), 1u);
  auto* hull = dynamic_cast<engine::ConvexHullCollider*>(colliders[0]);
  ASSERT_NE(hull, nullptr);
  // Starts below every point of the recipe, whose lowest is the underside of the box at -0.2.
  float top = -1;
  for (Vector3 p : hull->Points()) top = std::max(top, p.y);
  // The cone is centred at 0.2 and 0.2 high, so it ends at 0.3. The decor sphere would raise this
  // to 0.325, far outside the tolerance.
  EXPECT_NEAR(top, 0.3f, 1e-4f);  // the cone's apex, not the decor sphere above it
}

TEST_F(ObjectContent, FacetedRoundShapesGetHulls) {
  // With three segments the cylinder is a triangular prism. A triangle in a circle of radius 0.25
  // has its sides only 0.125 from the centre, so a round collider would stick out well beyond the
  // visible faces.
  const MeshRecipe recipe = Recipe(R"({"parts":[{"shape":"cylinder","size":[0.5,0.2,0.5],"segments":3}]})");
  auto& root = engine::SceneObject::Create("Root");
  AddRecipeColliders(root, recipe);
  EXPECT_EQ(root.GetComponent<engine::CylinderCollider>(), nullptr);
  ASSERT_NE(root.GetComponent<engine::ConvexHullCollider>(), nullptr);
}

TEST(MeshRecipeValidation, NamesWhatIsWrong) {
  const struct {
    const char* name;
    const char* json;
    const char* expected;  // part of the message; empty: valid
  } cases[] = {
      {"valid", R"({"parts":[{"shape":"box","size":[1,1,1]}]})", ""},
      {"no parts", R"({"parts":[]})", "no parts"},
      {"unknown shape", R"({"parts":[{"shape":"blob","size":[1,1,1]}]})", "part 1: unknown shape \"blob\""},
      {"short size", R"({"parts":[{"shape":"box","size":[1,1]}]})", "size must be three positive numbers"},
      {"zero size", R"({"parts":[{"shape":"sphere","size":[1,0,1]}]})", "size must be three positive numbers"},
      {"bad position", R"({"parts":[{"shape":"box","size":[1,1,1],"position":[1]}]})", "position must be three"},
      {"bad colour", R"({"parts":[{"shape":"box","size":[1,1,1],"color":"red"}]})", "colour \"red\" is not #RRGGBB"},
      {"lathe without profile", R"({"parts":[{"shape":"lathe"}]})", "a lathe needs a profile"},
      {"odd profile", R"({"parts":[{"shape":"lathe","profile":[0,1,1]}]})", "a lathe needs a profile"},
      {"negative segments", R"({"parts":[{"shape":"cone","size":[1,1,1],"segments":-2}]})", "segments must be"},
      {"all decor", R"({"parts":[{"shape":"box","size":[1,1,1],"decor":true}]})", "nothing would collide"},
      {"unknown collider", R"({"collider":"mesh","parts":[{"shape":"box","size":[1,1,1]}]})", "unknown collider"},
      {"second part", R"({"parts":[{"shape":"box","size":[1,1,1]},{"shape":"box"}]})", "part 2: size"},
      // Sizes no object could have: too big for the bowl, too small to see or tap.
      {"huge sphere", R"({"parts":[{"shape":"sphere","size":[1e30,1e30,1e30]}]})",
       "part 1: size must be three numbers from 0.001 to 10"},
      {"tiny box", R"({"parts":[{"shape":"box","size":[1e-30,1,1]}]})",
       "part 1: size must be three numbers from 0.001 to 10"},
      {"smallest detail", R"({"parts":[{"shape":"box","size":[0.001,10,1]}]})", ""},
      {"far position", R"({"parts":[{"shape":"box","size":[1,1,1],"position":[0,11,0]}]})",
       "part 1: position must be within 10 of the origin"},
      {"flat lathe", R"({"parts":[{"shape":"lathe","profile":[0,0,0,0,0,0]}]})",
       "part 1: a lathe profile must reach a radius and span a height of at least 0.001"},
      {"lathe without height", R"({"parts":[{"shape":"lathe","profile":[0,0.5,0.3,0.5]}]})", "span a height"},
      {"giant lathe", R"({"parts":[{"shape":"lathe","profile":[0,0,1e9,1]}]})",
       "part 1: a lathe profile's numbers must be within 10 of 0"},
      {"lathe stretched too far", R"({"parts":[{"shape":"lathe","profile":[0,0,0.5,1],"size":[1,100,1]}]})",
       "part 1: size must be three numbers from 0.001 to 10"},
      {"good lathe", R"({"parts":[{"shape":"lathe","profile":[0,0,0.3,0.1,0.2,0.4]}]})", ""},
      {"icon view", R"({"iconView":[60,-20],"parts":[{"shape":"box","size":[1,1,1]}]})", ""},
      {"short icon view", R"({"iconView":[60],"parts":[{"shape":"box","size":[1,1,1]}]})", "iconView must be"},
      {"steep icon view", R"({"iconView":[95,0],"parts":[{"shape":"box","size":[1,1,1]}]})", "iconView must be"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string problems = ValidateRecipe(Recipe(c.json));
    // Valid recipes are compared exactly. Searching for an empty text succeeds in any message, so
    // the branch below would accept every problem.
    if (std::string(c.expected).empty())
      EXPECT_EQ(problems, "");
    else
      EXPECT_NE(problems.find(c.expected), std::string::npos) << problems;
  }
}

// Six times the volume a mesh encloses, positive when its triangles face outwards the way the
// primitives' do: a part turned inside out (a lathe profile run the wrong way) is lit and
// shadowed from the inside.
float SignedVolume(const engine::Mesh& mesh) {
  float volume = 0;
  // Adding 2 on the left avoids size() - 2, which would wrap round to a huge unsigned number for
  // an empty mesh.
  for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const Vector3& a = mesh.positions[mesh.indices[i]];
    // The product is six times the signed volume of the tetrahedron between the triangle and the
    // origin. Over a closed mesh the pieces outside the shape cancel out, so the part need not
    // contain the origin.
    volume += glm::dot(a, glm::cross(mesh.positions[mesh.indices[i + 1]], mesh.positions[mesh.indices[i + 2]]));
  }
  return volume;
}

TEST_F(ObjectContent, EveryPartOfEveryRecipeFacesOutwards) {
  // A known good sphere supplies the sign that means outwards, so the test does not depend on
  // which winding the primitives use.
  const float outwards = SignedVolume(engine::MeshPrimitives::Sphere(0.5f, 16, 12));
  // With a zero reference every product below would be zero and say nothing about the parts.
  ASSERT_NE(outwards, 0.0f);
  // Reads the asset and not the built library, because its entries carry the recipe paths that are
  // needed here.
  const auto library = engine::Resources::Load<MatchersLibraryAsset>("MatchersLibrary");
  ASSERT_NE(library, nullptr);
  for (const auto& entry : library->Matchers) {
    std::string error;
    const auto recipe = LoadMeshRecipe(entry.recipe, error);
    ASSERT_NE(recipe, nullptr) << error;
    for (std::size_t i = 0; i < recipe->parts.size(); ++i) {
      MeshRecipe single;
      // Each part is built alone. In the whole recipe a small part turned inside out would be lost
      // in the sum: 0.3 and -0.01 still add up to a positive volume.
      single.parts = {recipe->parts[i]};
      const float volume = SignedVolume(BuildRecipeMesh(single, entry.recipe));
      // The product is positive when both volumes have the same sign, whichever sign that is.
      EXPECT_GT(volume * outwards, 0.0f) << entry.recipe << " part " << i + 1 << " (" << recipe->parts[i].shape << ")";
    }
  }
}

TEST(MeshRecipeColor, ParsesHexColours) {
  engine::Color color;
  ASSERT_TRUE(ParseColor("#FF8000", color));
  // Hex 80 is 128, and six digits leave alpha at 1. The eight-digit form below supplies its own
  // alpha.
  EXPECT_EQ(color, (engine::Color{1, 128 / 255.0f, 0, 1}));
  ASSERT_TRUE(ParseColor("#00000080", color));
  EXPECT_FLOAT_EQ(color.a, 128 / 255.0f);
  // These cover an empty text, a missing #, too few digits, letters beyond F, seven digits and a
  // sign. The sign matters because the standard number parsers accept a leading +, so each
  // character has to be checked as a hex digit.
  for (const char* bad : {"", "FF8000", "#FF80", "#GG0000", "#FF80001", "#+F8000"})
    EXPECT_FALSE(ParseColor(bad, color)) << bad;
}

TEST_F(ObjectContent, EveryKindHasATemplateOfThatKind) {
  std::vector<std::string> problems;
  auto library = LoadMatchersLibrary("MatchersLibrary", &problems);
  ASSERT_NE(library, nullptr);
  // The first problem is read only if the expectation fails, when the list cannot be empty.
  EXPECT_TRUE(problems.empty()) << problems.front();
  for (int kind = FirstKind; kind <= LastKind; ++kind) {
    SCOPED_TRACE("kind " + std::to_string(kind));
    const engine::Template* matcher = library->GetMatcherByType(static_cast<MatchingType>(kind));
    ASSERT_NE(matcher, nullptr);
    engine::SceneObject& object = matcher->Instantiate();
    auto* matching = object.GetComponent<MatchingObject>();
    ASSERT_NE(matching, nullptr);
    EXPECT_EQ(static_cast<int>(matching->type), kind);
    auto* renderer = object.GetComponent<engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    ASSERT_NE(renderer->GetMesh(), nullptr);
    const engine::Mesh& mesh = *renderer->GetMesh();
    EXPECT_GT(mesh.TriangleCount(), 0u);
    EXPECT_TRUE(mesh.HasColors());
    EXPECT_EQ(mesh.Validate(), "");
    // Small objects: a heap of up to 200 must fit the bowl, and each must be big enough to tap.
    const Vector3 size = mesh.bounds.Size();
    const float largest = std::max({size.x, size.y, size.z});
    EXPECT_GE(largest, 0.35f);
    EXPECT_LE(largest, 0.8f);
    // Looks in the children too, because a rotated part keeps its collider on a child and the root
    // may have none.
    EXPECT_FALSE(object.GetComponentsInChildren<engine::Collider>().empty());
    auto* body = object.GetComponent<engine::RigidBody>();
    ASSERT_NE(body, nullptr);
    // Every kind weighs the same, whatever its size or number of parts.
    EXPECT_FLOAT_EQ(body->Mass(), ObjectPhysics::Mass);
  }
  EXPECT_EQ(library->GetMatcherByType(MatchingType::EMPTY), nullptr);
}

// Within a level and across levels: each level loads the library again, and finds the hulls
// simplified by the first.
TEST_F(ObjectContent, ObjectsOfAKindShareOneSimplifiedHullPointSet) {
  auto library = LoadMatchersLibrary("MatchersLibrary");
  auto nextLevels = LoadMatchersLibrary("MatchersLibrary");
  ASSERT_NE(library, nullptr);
  ASSERT_NE(nextLevels, nullptr);
  for (int kind = FirstKind; kind <= LastKind; ++kind) {
    SCOPED_TRACE("kind " + std::to_string(kind));
    const engine::Template* matcher = library->GetMatcherByType(static_cast<MatchingType>(kind));
    ASSERT_NE(matcher, nullptr);
    const auto first = matcher->Instantiate().GetComponentsInChildren<engine::ConvexHullCollider>();
    // This comes from the same template as the first object and the next from the other library,
    // so the comparisons below tell sharing within one load from sharing across loads.
    const auto second = matcher->Instantiate().GetComponentsInChildren<engine::ConvexHullCollider>();
    const auto later = nextLevels->GetMatcherByType(static_cast<MatchingType>(kind))
                           ->Instantiate()
                           .GetComponentsInChildren<engine::ConvexHullCollider>();
    // The loop indexes all three lists by the size of the first, so the sizes must agree before it
    // starts.
    ASSERT_EQ(first.size(), later.size());
    ASSERT_EQ(first.size(), second.size());
    // A kind made only of boxes, spheres or cylinders may have no hull at all, and then this loop
    // has nothing to compare.
    for (std::size_t i = 0; i < first.size(); ++i) {
      EXPECT_EQ(first[i]->SharedPoints(), second[i]->SharedPoints());
      EXPECT_EQ(first[i]->SharedPoints(), later[i]->SharedPoints());
      EXPECT_GE(first[i]->Points().size(), 4u);
      EXPECT_LE(first[i]->Points().size(), static_cast<std::size_t>(engine::ConvexHullCollider::MaxHullVertices));
    }
  }
}

// The choice depends on how much empty space one hull would add. The boxes span -0.2 to 0 and 0 to
// 0.2, so their hull is exactly the two together. The balls of radius 0.1 leave a gap from -0.2 to
// 0.2 that a hull would fill, so they keep a collider each.
TEST_F(ObjectContent, PartsThatMakeANearlyConvexWholeGetOneHull) {
  const struct {
    const char* name;
    const char* json;
    int colliders;
  } cases[] = {
      // Two boxes side by side are one box.
      {"two touching boxes", R"({"parts":[{"shape":"box","size":[0.2,0.2,0.2],"position":[-0.1,0,0]},
                                         {"shape":"box","size":[0.2,0.2,0.2],"position":[0.1,0,0]}]})",
       1},
      // A dumbbell is not: its hull would fill the gap between the balls.
      {"two balls apart", R"({"parts":[{"shape":"sphere","size":[0.2,0.2,0.2],"position":[-0.3,0,0]},
                                      {"shape":"sphere","size":[0.2,0.2,0.2],"position":[0.3,0,0]}]})",
       2},
      {"the mixed recipe", MixedRecipe, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& root = engine::SceneObject::Create("Root");
    EXPECT_EQ(AddRecipeColliders(root, Recipe(c.json)), c.colliders);
    // A count of one could also mean that a box was dropped, so the single collider must be a
    // hull, and it must sit on the root.
    if (c.colliders == 1) {
      EXPECT_NE(root.GetComponent<engine::ConvexHullCollider>(), nullptr);
    }
  }
}

TEST_F(ObjectContent, LibraryLeavesOutWhatItCannotMake) {
  // Registering the asset under a test name lets the loader find it without a file. The fixture
  // drops it again after the test.
  engine::Resources::Register<MatchersLibraryAsset>(
      "Test/Library", engine::RecordSerializer::FromJson<MatchersLibraryAsset>(R"({"Matchers":[
        {"type":2,"name":"Apple","recipe":"Meshes/Apple"},
        {"type":2,"name":"Apple again","recipe":"Meshes/Apple"},
        {"type":1,"name":"Matched","recipe":"Meshes/Apple"},
        {"type":3,"name":"Bird","recipe":"Meshes/NoSuchRecipe"}]})"));
  std::vector<std::string> problems;
  auto library = LoadMatchersLibrary("Test/Library", &problems);
  // A bad entry costs only itself: the library still comes back with the rest.
  ASSERT_NE(library, nullptr);
  // Of the two apples the first is kept, and the later one is reported as a repeat.
  ASSERT_EQ(library->Matchers.size(), 1u);
  EXPECT_NE(library->GetMatcherByType(MatchingType::APPLE), nullptr);
  // Problems follow the order of the entries and start with the entry's name, so each can be
  // checked by its index.
  ASSERT_EQ(problems.size(), 3u);
  EXPECT_EQ(problems[0], "Apple again: kind 2 is listed twice");
  EXPECT_EQ(problems[1], "Matched: type 1 is no object kind");
  EXPECT_EQ(problems[2], "Bird: mesh recipe \"Meshes/NoSuchRecipe\" is missing or unreadable");
  // When the asset itself is missing there is no library at all, unlike the bad entries above. The
  // list of problems may be left out.
  EXPECT_EQ(LoadMatchersLibrary("Test/Missing"), nullptr);
}

TEST_F(ObjectContent, EveryKindAndTheMagnetHaveASprite) {
  std::vector<std::string> problems;
  auto sprites = LoadSpriteLibrary("SpriteLibrary", &problems);
  ASSERT_NE(sprites, nullptr);
  EXPECT_TRUE(problems.empty()) << problems.front();
  // These are plain pointers that keep nothing alive, so the sprite library has to outlive their
  // use below.
  std::vector<const engine::Sprite*> all;
  for (int kind = FirstKind; kind <= LastKind; ++kind) {
    SCOPED_TRACE("kind " + std::to_string(kind));
    auto sprite = sprites->GetSpriteByMatchingType(static_cast<MatchingType>(kind));
    ASSERT_NE(sprite, nullptr);
    all.push_back(sprite.get());
  }
  ASSERT_NE(sprites->Magnet, nullptr);
  all.push_back(sprites->Magnet.get());
  for (const engine::Sprite* sprite : all) {
    ASSERT_TRUE(sprite->texture && sprite->texture->IsValid());
    EXPECT_EQ(sprite->width, static_cast<float>(sprite->texture->width));
    // An aspect of 1 means that the icon is square.
    EXPECT_FLOAT_EQ(sprite->Aspect(), 1.0f);
    EXPECT_FALSE(sprite->HasBorders());
    // A transparent corner: icons are drawn over the level, never as squares.
    EXPECT_EQ(engine::DecodePixels(*sprite->texture)[3], 0);
  }
  // No two kinds share a picture.
  for (std::size_t i = 0; i < all.size(); ++i)
    for (std::size_t j = i + 1; j < all.size(); ++j)
      EXPECT_NE(engine::DecodePixels(*all[i]->texture), engine::DecodePixels(*all[j]->texture));
}

TEST_F(ObjectContent, MissingSpriteTextureLeavesThatSpriteEmpty) {
  SpriteLibraryAsset asset;
  asset.Apple = "Sprites/Icons/Apple";
  // The texture does not exist, while the fields not set here have no path at all. The two cases
  // get different messages, and both leave the sprite empty.
  asset.Bird = "Sprites/Icons/NoSuchIcon";
  engine::Resources::Register<SpriteLibraryAsset>("Test/Sprites", asset);
  std::vector<std::string> problems;
  auto sprites = LoadSpriteLibrary("Test/Sprites", &problems);
  ASSERT_NE(sprites, nullptr);
  EXPECT_NE(sprites->Apple, nullptr);
  EXPECT_EQ(sprites->Bird, nullptr);
  // At least two, because each further field without a path adds a problem of its own. Only the
  // first two are pinned, and they show that fields are reported in order with the good Apple
  // passed over.
  ASSERT_GE(problems.size(), 2u);
  EXPECT_EQ(problems[0], "Bird: texture \"Sprites/Icons/NoSuchIcon\" is missing or unreadable");
  EXPECT_EQ(problems[1], "Bow has no texture path");
}

// Every template dropped on a floor lands on it and comes to rest there: its colliders hold it
// up (none falls through or sinks) and its damping settles it.
TEST_F(ObjectContent, TemplatesFallAndSettleOnAFloor) {
  engine::PhysicsWorld::Install(runtime());
  auto& floor = engine::SceneObject::Create("Floor");
  // The box is 1 high, so this puts its top at y = 0, the level the heights below are measured
  // from.
  floor.GetTransform().SetPosition({0, -0.5f, 0});
  floor.AddComponent<engine::BoxCollider>().SetSize({40, 1, 40});
  auto library = LoadMatchersLibrary();
  ASSERT_NE(library, nullptr);
  std::vector<engine::SceneObject*> objects;
  for (std::size_t i = 0; i < library->Matchers.size(); ++i) {
    // Lays the objects out in rows of six, 1.5 apart. The eighth, i = 7, lands at x = -2.5 and z =
    // -1.5. No kind is larger than 0.8 along an axis, so even a tilted one, at most about 1.39
    // across, starts clear of its neighbours. The division i / 6 has to stay in integers to give
    // the row.
    const Vector3 position{static_cast<float>(i % 6) * 1.5f - 4, 1.0f, static_cast<float>(i / 6) * 1.5f - 3};
    // The tilt makes objects land on an edge or corner, so they have to tip over and settle and
    // cannot simply drop flat.
    objects.push_back(&library->Matchers[i]->Instantiate(position, engine::EulerDegrees(30, 40, 50)));
  }
  StepFor(4.0);
  for (engine::SceneObject* object : objects) {
    SCOPED_TRACE(object->Name());
    const float y = object->GetTransform().Position().y;
    // An object that fell through the floor would be below 0, and one still hanging at its
    // starting height of 1 would fail the upper limit.
    EXPECT_GT(y, 0.0f);
    EXPECT_LT(y, 0.5f);
    // Height alone could catch an object that is still rolling, so its speed must have died down
    // as well.
    EXPECT_LT(glm::length(object->GetComponent<engine::RigidBody>()->Velocity()), 0.05f);
  }
}

}  // namespace
}  // namespace quarvel
