/*
 * Drives an ObjectGenerator inside a bowl marked out by five boundary objects and checks how many
 * objects it spawns, in what order and where. The fixture builds the library, the crib and the
 * markers. Each test then calls Generate and reads the outcome back through Spawned(), which
 * searches below the crib. The expected ranges all follow from the marker positions in the
 * constructor, so moving a marker changes the numbers in several tests.
 */
#include "LevelEngine/ObjectGenerator.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "EngineFixture.h"
#include "Matchers/MatchersLibrary.h"
#include "core/SceneObject.h"
#include "core/Template.h"

namespace quarvel {
namespace {

using engine::SceneObject;
using engine::Vector3;

class ObjectGeneratorTest : public testing::EngineFixture {
 protected:
  ObjectGeneratorTest() {
    auto lib = std::make_shared<MatchersLibrary>();
    // Just these three kinds get a template, which lets a test use BIRD as a kind the library
    // cannot make.
    for (MatchingType type : {MatchingType::APPLE, MatchingType::CUP, MatchingType::TOMATO})
      lib->Matchers.push_back(std::make_shared<engine::Template>("Matcher", [type](SceneObject& root) {
        root.AddComponent<MatchingObject>().type = type;
        // This scale and the crib's scale of 2 differ from 1 so that the spawn test can tell that
        // neither ends up in the local scale of a spawned object.
        root.GetTransform().SetLocalScale(Vector3(3, 3, 3));
      }));
    library = lib;
    auto& o = SceneObject::Create("Generator");
    generator = &o.AddComponent<ObjectGenerator>();
    generator->MatchersLibrary = library;
    crib = &SceneObject::Create("Crib");
    crib->GetTransform().SetLocalScale(Vector3(2, 2, 2));
    generator->Crib = crib;
    generator->NorthBoundary = &Marker("North", {0, 0, 8});
    generator->SouthBoundary = &Marker("South", {0, 0, -4});
    generator->WestBoundary = &Marker("West", {-5, 0, 0});
    generator->EastBoundary = &Marker("East", {5, 0, 0});
    generator->BottomBoundary = &Marker("Bottom", {0, -1, 0});
    generator->MaxHeightToFall = 6;
  }

  SceneObject& Marker(const char* name, Vector3 position) {
    auto& m = SceneObject::Create(name);
    m.GetTransform().SetPosition(position);
    return m;
  }

  std::vector<MatchingObject*> Spawned() const { return crib->GetComponentsInChildren<MatchingObject>(); }

  std::shared_ptr<const MatchersLibrary> library;
  ObjectGenerator* generator = nullptr;
  SceneObject* crib = nullptr;
};

TEST_F(ObjectGeneratorTest, SpawnVolumeKeepsTheGapFromEveryMarker) {
  // An empty request still succeeds and sets the volume. Each marker is moved inwards by 1.5: west
  // -5 gives -3.5, north 8 gives 6.5 and bottom -1 gives 0.5. The top is that 0.5 plus the
  // MaxHeightToFall of 6.
  ASSERT_TRUE(generator->Generate({}, nullptr));
  EXPECT_FLOAT_EQ(generator->minX, -3.5f);
  EXPECT_FLOAT_EQ(generator->maxX, 3.5f);
  EXPECT_FLOAT_EQ(generator->minY, 0.5f);
  EXPECT_FLOAT_EQ(generator->maxY, 6.5f);
  EXPECT_FLOAT_EQ(generator->minZ, -2.5f);
  EXPECT_FLOAT_EQ(generator->maxZ, 6.5f);
}

TEST_F(ObjectGeneratorTest, SpawnsEachKindInsideTheVolumeUnderTheCrib) {
  int clicks = 0;
  ASSERT_TRUE(
      generator->Generate({{MatchingType::CUP, 4}, {MatchingType::APPLE, 5}}, [&](MatchingObject&) { ++clicks; }));
  const auto spawned = Spawned();
  ASSERT_EQ(spawned.size(), 9u);
  for (std::size_t i = 0; i < spawned.size(); ++i) {
    // In the map's order: the cups first.
    EXPECT_EQ(spawned[i]->type, i < 4 ? MatchingType::CUP : MatchingType::APPLE);
    const Vector3 p = spawned[i]->GetTransform().Position();
    // The ranges are half open: the low end may be hit, the high end may not.
    EXPECT_GE(p.x, -3.5f);
    EXPECT_LT(p.x, 3.5f);
    EXPECT_GE(p.y, 0.5f);
    EXPECT_LT(p.y, 6.5f);
    EXPECT_GE(p.z, -2.5f);
    EXPECT_LT(p.z, 6.5f);
    EXPECT_EQ(spawned[i]->GetTransform().LocalScale(), Vector3(1, 1, 1));
    EXPECT_EQ(spawned[i]->Owner().Parent(), crib);
    // Stops the test here if there is no callback, since calling an empty std::function throws.
    ASSERT_TRUE(spawned[i]->clickCallback);
    spawned[i]->clickCallback(*spawned[i]);
  }
  EXPECT_EQ(clicks, 9);
}

TEST_F(ObjectGeneratorTest, PositionAndRotationComeFromSixDrawsInOrder) {
  generator->SetSeed(1234);
  ASSERT_TRUE(generator->Generate({{MatchingType::APPLE, 2}}, nullptr));
  RandomSource expected(1234);
  for (MatchingObject* o : Spawned()) {
    // Initializers in one declaration run from left to right, so the draws keep their order. As
    // arguments of a single call their order would be unspecified.
    const float r1 = expected.Value(), r2 = expected.Value(), r3 = expected.Value();
    const float a1 = expected.Value(), a2 = expected.Value(), a3 = expected.Value();
    const Vector3 p = o->GetTransform().Position();
    // The factors are the widths of the volume: 7 from -3.5 to 3.5, 6 from 0.5 to 6.5 and 9 from
    // -2.5 to 6.5.
    EXPECT_NEAR(p.x, -3.5f + r1 * 7.0f, 1e-4f);
    EXPECT_NEAR(p.y, 0.5f + r2 * 6.0f, 1e-4f);
    EXPECT_NEAR(p.z, -2.5f + r3 * 9.0f, 1e-4f);
    const engine::Quaternion want = engine::EulerDegrees(a1 * 360, a2 * 360, a3 * 360);
    // A quaternion and its negative are the same rotation, so the dot product may come out near 1
    // or -1.
    EXPECT_NEAR(std::abs(glm::dot(o->GetTransform().Rotation(), want)), 1.0f, 1e-4f);
  }
}

TEST_F(ObjectGeneratorTest, SkipsCellStatesKindsWithoutTemplateAndZeroCounts) {
  ASSERT_TRUE(generator->Generate({{MatchingType::EMPTY, 3},
                                   {MatchingType::MATCHED, 3},
                                   {MatchingType::BIRD, 3},
                                   {MatchingType::CUP, 0},
                                   {MatchingType::TOMATO, 1}},
                                  nullptr));
  const auto spawned = Spawned();
  ASSERT_EQ(spawned.size(), 1u);
  EXPECT_EQ(spawned[0]->type, MatchingType::TOMATO);
}

TEST_F(ObjectGeneratorTest, AMissingMarkerSpawnsNothingAndSaysWhy) {
  generator->EastBoundary = nullptr;
  EXPECT_FALSE(generator->Generate({{MatchingType::APPLE, 3}}, nullptr));
  EXPECT_TRUE(Spawned().empty());
  EXPECT_EQ(log().Lines(engine::LogLevel::Error).size(), 1u);
}

TEST_F(ObjectGeneratorTest, AnObjectThatLeftTheBowlIsDroppedBackInFromTheTop) {
  ASSERT_TRUE(generator->Generate({{MatchingType::APPLE, 3}}, nullptr));
  const auto spawned = Spawned();
  // The bottom marker is at -1: out of the bowl below -3.
  spawned[0]->GetTransform().SetPosition({20, -3.5f, 0});  // fallen over a wall
  spawned[1]->GetTransform().SetPosition({0, -2.5f, 0});   // low, still in
  spawned[2]->GetTransform().SetPosition({20, -50, 0});
  spawned[2]->isClicked = true;  // on its way to the tray
  // A single step must be enough. These templates have no rigid body, so the positions of the
  // other two can be compared exactly.
  Step();
  const Vector3 back = spawned[0]->GetTransform().Position();
  EXPECT_GE(back.x, -3.5f);
  EXPECT_LT(back.x, 3.5f);
  // The height is the exact top of the volume, while x and z may lie anywhere in their ranges.
  EXPECT_FLOAT_EQ(back.y, 6.5f);
  EXPECT_GE(back.z, -2.5f);
  EXPECT_LT(back.z, 6.5f);
  EXPECT_EQ(spawned[1]->GetTransform().Position(), Vector3(0, -2.5f, 0));
  EXPECT_EQ(spawned[2]->GetTransform().Position(), Vector3(20, -50, 0));
  EXPECT_EQ(Spawned().size(), 3u);
}

}  // namespace
}  // namespace quarvel
