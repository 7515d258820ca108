// Whole levels played through the real press path: a tap at a screen point goes through the
// input stage and the camera's ray into the physics world, reaches the tappable object, and
// from there the controller, the tray, the goals and the end screen.
#include <gtest/gtest.h>

#include <memory>

#include "../LevelFixture.h"
#include "LevelEngine/Level.h"
#include "LevelEngine/LevelGenerator.h"
#include "LevelEngine/ObjectGenerator.h"
#include "Matchers/CalmingWall.h"
#include "Matchers/MatchersLibrary.h"
#include "input/Input.h"
#include "input/TestInputDriver.h"
#include "physics/Collider.h"
#include "physics/PhysicsWorld.h"
#include "physics/RigidBody.h"
#include "physics/WorldPress.h"

namespace quarvel {
namespace {

using engine::SceneObject;
using engine::Vector3;

// Adds physics, input and a solid bowl to the level fixture, so that a tap has to find its object
// by ray. MakeLevel is left to each test, because the tray size differs.
class LevelPlayTest : public testing::LevelFixture {
 protected:
  LevelPlayTest() : driver(runtime(), &clock()) {
    engine::PhysicsWorld::Install(runtime());
    engine::Input::Install(runtime());
    // Joins the two systems: a press at a screen point is passed on to the physics world, which
    // looks for what lies under it.
    engine::Input::SetWorldPressHandler([](engine::Vector2 p) { engine::PressWorldAt(p); });
    // Looking straight down at the bowl.
    cameraObject->GetTransform().SetPositionAndRotation({0, 14, 0}, engine::EulerDegrees(90, 0, 0));
    // Has to run before the generator is set up, because Crib takes the `bowl` pointer that this
    // call fills.
    MakeBowl();

    auto library = std::make_shared<MatchersLibrary>();
    for (MatchingType type : {MatchingType::APPLE, MatchingType::BIRD, MatchingType::CUP})
      library->Matchers.push_back(std::make_shared<engine::Template>("Matcher", [type](SceneObject& root) {
        root.AddComponent<MatchingObject>().type = type;
        // The collider is what the ray hits, and the body is what lets the object fall and settle
        // into a heap. Without either, a tap at the settled object would not work as in play.
        root.AddComponent<engine::SphereCollider>().SetRadius(0.6f);
        root.AddComponent<engine::RigidBody>().SetMass(0.2f);
      }));
    auto& o = SceneObject::Create("Generator");
    objects = &o.AddComponent<ObjectGenerator>();
    objects->MatchersLibrary = library;
    objects->Crib = bowl;
    // The side markers stand 4 from the centre, while the inner faces of the walls are at 5.5 -
    // 0.5 = 5. A sphere of radius 0.6 centred on a marker's line still clears the wall by 0.4.
    objects->NorthBoundary = &Marker({0, 0, 4});
    objects->SouthBoundary = &Marker({0, 0, -4});
    objects->WestBoundary = &Marker({-4, 0, 0});
    objects->EastBoundary = &Marker({4, 0, 0});
    objects->BottomBoundary = &Marker({0, 0, 0});
    objects->MaxHeightToFall = 3;
    // A fixed seed gives the generator the same random sequence on each run, so a heap that can be
    // tapped once can be tapped again.
    objects->SetSeed(7);
  }

  SceneObject& Marker(Vector3 p) {
    auto& m = SceneObject::Create("Marker");
    m.GetTransform().SetPosition(p);
    return m;
  }
  void MakeBowl() {
    bowl = &SceneObject::Create("Bowl");
    const auto part = [&](Vector3 position, Vector3 size, bool calming) {
      auto& p = SceneObject::Create("Part", bowl);
      p.GetTransform().SetLocalPosition(position);
      p.AddComponent<engine::BoxCollider>().SetSize(size);
      if (calming) p.AddComponent<CalmingWall>();
    };
    // Centred at -0.5 and 1 thick, the floor has its top at height 0, level with the bottom
    // marker. The walls are centred at 2 and 4 high, so they stand from 0 to 4.
    part({0, -0.5f, 0}, {12, 1, 12}, false);
    part({0, 2, 5.5f}, {12, 4, 1}, true);
    part({0, 2, -5.5f}, {12, 4, 1}, true);
    part({5.5f, 2, 0}, {1, 4, 12}, true);
    part({-5.5f, 2, 0}, {1, 4, 12}, true);
  }
  // Call it after MakeLevel, as the tests here do: it copies the controller and goals pointers as
  // they are at that moment.
  LevelGenerator& MakeGenerator() {
    auto& g = objects->Owner().AddComponent<LevelGenerator>();
    g.objectGenerator = objects;
    g.controller = controller;
    g.goals = goals;
    return g;
  }
  std::vector<MatchingObject*> InBowl() const { return bowl->GetComponentsInChildren<MatchingObject>(); }
  // Taps the object on screen, the way a finger would.
  void TapOn(const MatchingObject& object) {
    // Projects the object's centre to the screen, and the press then casts a ray back from that
    // point. If another object lies over the centre, the ray meets that one first.
    const Vector3 s = engine::Camera::Main()->WorldToScreenPoint(object.GetTransform().Position());
    driver.Tap({s.x, s.y});
  }
  // Taps objects of that kind until n taps were accepted.
  void TapKind(MatchingType type, int n) {
    // A tap can fail to take an object, so passes are repeated, up to 50 of them, to keep a
    // hopeless heap from looping forever.
    for (int guard = 0; n > 0 && guard < 50; ++guard) {
      const std::size_t before = InBowl().size();
      for (MatchingObject* o : InBowl())
        if (o->type == type && !o->Owner().IsDestroying()) {
          TapOn(*o);
          // One tap for each pass. The list was read before the tap, which may have freed an
          // object in it, so it is read afresh before the next one.
          break;
        }
      // An accepted tap shows as one object fewer in the bowl; a missed or refused tap leaves the
      // size alone and n unchanged.
      if (InBowl().size() < before) --n;
    }
    // A failed ASSERT leaves this helper but not the calling test, which goes on with the failure
    // recorded.
    ASSERT_EQ(n, 0) << "could not reach enough objects of the kind";
  }

  engine::TestInputDriver driver;
  SceneObject* bowl = nullptr;
  ObjectGenerator* objects = nullptr;
};

Level Record(std::vector<ObjectCountGoals> kinds, int time) {
  Level level;
  level.name = "Play";
  level.Objects = std::move(kinds);
  level.Time = time;
  return level;
}

TEST_F(LevelPlayTest, TappingEveryGoalObjectWinsTheLevel) {
  MakeLevel(7);
  MakeGoalsPad(3);
  MakeGenerator().Generate(Record({{MatchingType::APPLE, 3, 3}, {MatchingType::BIRD, 2, 0}}, 90));
  StepFor(3.0);  // the heap falls and settles
  ASSERT_EQ(InBowl().size(), 5u);
  EXPECT_FALSE(EndScreenShown());

  // Tapping a bird first: accepted, no goal, play goes on.
  TapKind(MatchingType::BIRD, 1);
  EXPECT_EQ(tray->GetCellCountByType(MatchingType::BIRD), 1);
  // The APPLE goal of 3 is met by the third tap. Of the five objects one bird remains in the bowl,
  // and of the seven cells one still holds the other bird.
  TapKind(MatchingType::APPLE, 3);
  EXPECT_TRUE(controller->IsGameOver());
  StepFor(1.5);
  EXPECT_TRUE(EndScreenShown());
  EXPECT_EQ(endScreen->RibbonText->Text(), "Level complete");
  EXPECT_EQ(SaveManager::Data()->coins, 30);
  EXPECT_EQ(tray->GetCellCountByType(MatchingType::EMPTY), 6) << "only the bird is left in the tray";
  EXPECT_EQ(InBowl().size(), 1u);
}

TEST_F(LevelPlayTest, AFullTrayLosesAndTimeOutOffersTheContinue) {
  MakeLevel(3);
  // The goal asks for three apples but just two exist, so this level cannot be won and the full
  // tray is the only way it ends here.
  MakeGenerator().Generate(
      Record({{MatchingType::APPLE, 2, 3}, {MatchingType::BIRD, 2, 0}, {MatchingType::CUP, 2, 0}}, 60));
  StepFor(3.0);
  TapKind(MatchingType::APPLE, 1);
  TapKind(MatchingType::BIRD, 1);
  EXPECT_FALSE(controller->IsGameOver());
  TapKind(MatchingType::CUP, 1);
  EXPECT_TRUE(controller->IsGameOver());
  StepFor(0.5);
  EXPECT_TRUE(EndScreenShown());
  EXPECT_FALSE(endScreen->KeepPlayingAction());
  // Later taps do nothing: the objects stay in the bowl.
  const std::size_t left = InBowl().size();
  // Of six objects three are left. Whichever is hit, the decided controller must refuse it.
  TapOn(*InBowl().front());
  EXPECT_EQ(InBowl().size(), left);
}

TEST_F(LevelPlayTest, TimeRunningOutLosesWithTheContinue) {
  MakeLevel(7);
  MakeGenerator().Generate(Record({{MatchingType::APPLE, 3, 3}}, 30));
  EXPECT_FLOAT_EQ(timer->RemainingTime(), 60.0f) << "30 s is played as 60";
  StepFor(61.0);
  EXPECT_TRUE(controller->IsGameOver());
  EXPECT_TRUE(EndScreenShown());
  ASSERT_TRUE(endScreen->KeepPlayingAction());
  // Exactly the price of one continue. The coins go 60 - 60 + 30 for the win, which gives the 30
  // checked at the end.
  SaveManager::Data()->coins = 60;
  endScreen->KeepPlayingAction()();
  EXPECT_FALSE(controller->IsGameOver());
  TapKind(MatchingType::APPLE, 3);
  StepFor(1.5);
  EXPECT_EQ(endScreen->RibbonText->Text(), "Level complete");
  EXPECT_EQ(SaveManager::Data()->coins, 30);
}

}  // namespace
}  // namespace quarvel
