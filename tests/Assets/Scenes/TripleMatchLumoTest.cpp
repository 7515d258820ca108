// The gameplay scene loaded as the game loads it, and played by taps at screen points.
#include "Scenes/TripleMatchLumo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "LevelEngine/Level.h"
#include "LevelEngine/LevelController.h"
#include "LevelEngine/LevelGoals.h"
#include "LevelEngine/LevelProgress.h"
#include "LevelEngine/LevelTimer.h"
#include "LevelEngine/LevelToLoad.h"
#include "Logic/MatchingPad.h"
#include "Matchers/MatchingObject.h"
#include "Meta/SaveManager.h"
#include "SceneFixture.h"
#include "UI/EndLevelScreen.h"
#include "UI/UICurtain.h"
#include "UI/UIGoalsPad.h"
#include "UI/UILevelNumber.h"
#include "UI/UITimer.h"
#include "Util/RandomSource.h"
#include "core/Scenes.h"
#include "core/Screen.h"
#include "input/TestInputDriver.h"
#include "physics/Collider.h"
#include "physics/Physics.h"
#include "resources/Resources.h"
#include "scene/Camera.h"
#include "ui/UiText.h"

namespace quarvel {
namespace {

class TripleMatchLumoTest : public testing::SceneFixture {
 protected:
  // Passes no level, so LoadLevel leaves LevelToLoad as the test set it, and a null level there
  // means nothing was handed over. A failed assert inside LoadLevel ends that helper but not the
  // test.
  void Load() { LoadLevel(); }
};

TEST_F(TripleMatchLumoTest, PlaysTheHandedOverLevelToAWin) {
  auto level = std::make_shared<Level>();
  level->name = "Test";
  // An entry gives a kind, its count and its goal: three apples that have to be collected and four
  // cups that count towards nothing, 7 objects together.
  level->Objects = {{MatchingType::APPLE, 3, 3}, {MatchingType::CUP, 4, 0}};
  level->Time = 100;
  LevelToLoad::level = level;
  LevelToLoad::index = 0;
  Load();
  EXPECT_EQ(InBowl().size(), 7u);
  EXPECT_TRUE(controller->LevelTimer()->IsRunning());
  EXPECT_NEAR(controller->LevelTimer()->RemainingTime(), 100.0f, 0.02f) << "counting from the load frame on";
  auto* endScreen = runtime().FindComponent<EndLevelScreen>(true);
  ASSERT_NE(endScreen, nullptr);
  EXPECT_FALSE(endScreen->Owner().ActiveSelf());

  StepFor(3.0);  // the curtain fades away and the heap settles
  EXPECT_FALSE(runtime().FindComponent<UICurtain>(true)->Owner().ActiveSelf());
  // 100 s less the 3 s just played leaves about 97 s, which reads 1:37.
  EXPECT_EQ(runtime().FindComponent<UITimer>()->timer->Text(), "1:37");

  // A cup is not a goal here, so it just takes up a tray cell; the three apples then meet the goal
  // of 3.
  TapKind(MatchingType::CUP, 1);
  TapKind(MatchingType::APPLE, 3);
  EXPECT_TRUE(controller->IsGameOver());
  // The last tap decides the win at once, but the end screen opens only after the three has left
  // the tray and the curtain is in, so time has to pass before it is checked.
  StepFor(1.5);
  EXPECT_TRUE(endScreen->Owner().ActiveSelf());
  EXPECT_EQ(endScreen->RibbonText->Text(), "Level complete");
  EXPECT_EQ(SaveManager::Data()->coins, 30);
  // This is the zero-based index of the level handed over, not the number shown to the player.
  EXPECT_EQ(SaveManager::Data()->bestBeatenLevel, 0);
}

TEST_F(TripleMatchLumoTest, ATapJustBesideAThinObjectTakesItATapOnEmptyFloorTakesNothing) {
  auto level = std::make_shared<Level>();
  level->name = "Test";
  level->Objects = {{MatchingType::SPOON, 3, 0}};
  level->Time = 100;
  LevelToLoad::level = level;
  LevelToLoad::index = 0;
  Load();
  StepFor(3.0);
  const engine::Camera& camera = *engine::Camera::Main();
  // The spoon's outline on screen, from its collision hull: its rightmost point.
  MatchingObject* spoon = InBowl().front();
  // The extremes start crossed over, so the first hull point replaces both of them.
  engine::Vector2 right{-1e9f, 0}, left{1e9f, 0};
  for (const engine::ConvexHullCollider* hull : spoon->Owner().GetComponentsInChildren<engine::ConvexHullCollider>()) {
    for (engine::Vector3 p : hull->Points()) {
      // Hull points are in the collider's own space, so they go to world space first and then to
      // pixels.
      const engine::Vector3 s = camera.WorldToScreenPoint(hull->GetTransform().TransformPoint(p));
      if (s.x > right.x) right = {s.x, s.y};
      if (s.x < left.x) left = {s.x, s.y};
    }
  }
  // Still crossed values would mean that no hull point was found, and the taps below would aim at
  // nonsense.
  ASSERT_GT(right.x, left.x);
  const engine::Vector2 beside = right + engine::Vector2(4, 0);
  // An exact ray through this point has to miss the spoon; otherwise the tap below would say
  // nothing about taking a thin object from just beside it.
  const auto ray = engine::Physics::RaycastFromScreen(beside);
  ASSERT_TRUE(!ray || ray->object != &spoon->Owner()) << "4 px beside the outline must be off the spoon";

  // Empty floor well away from every spoon first: nothing is taken.
  driver.Tap(left - engine::Vector2(150, 0));
  EXPECT_EQ(InBowl().size(), 3u);
  EXPECT_FALSE(spoon->isClicked);
  // The spoon may already be freed when it is checked after the tap. A Ref turns false once its
  // object is gone, where the raw pointer would dangle.
  const engine::Ref<MatchingObject> taken(spoon);
  driver.Tap(beside);
  EXPECT_TRUE(!taken || taken->Owner().IsDestroying());
  EXPECT_EQ(InBowl().size(), 2u);
}

TEST_F(TripleMatchLumoTest, WithoutAHandOverPlaysTheFrontierLevel) {
  const auto first = engine::Resources::Load<Level>("Levels/Level01");
  ASSERT_NE(first, nullptr);
  int objects = 0;
  // Counts what the scene should spawn: an entry adds its count if that is positive and the kind
  // is a real object, and 0 otherwise.
  for (const auto& entry : first->Objects) objects += entry.count > 0 && IsObjectKind(entry.type) ? entry.count : 0;
  Load();
  // Loading has to fill the empty hand-over itself; with a fresh save the frontier is index 0.
  ASSERT_TRUE(LevelToLoad::level);
  EXPECT_EQ(LevelToLoad::index, 0);
  EXPECT_EQ(static_cast<int>(InBowl().size()), objects);
  StepFor(4.0);
  // Everything that fell stayed in the bowl.
  for (MatchingObject* o : InBowl()) {
    const engine::Vector3 p = o->GetTransform().Position();
    // The slack lets an object's position pass the wall line by 0.1 and dip up to 0.5 below the
    // floor at y 0 before it counts as having escaped.
    EXPECT_LT(std::abs(p.x), BowlInnerHalfWidth + 0.1f);
    EXPECT_LT(std::abs(p.z), BowlInnerHalfLength + 0.1f);
    EXPECT_GT(p.y, -0.5f);
  }
  EXPECT_EQ(runtime().FindComponent<UILevelNumber>()->text->Text(), "Level 1");
}

TEST_F(TripleMatchLumoTest, ShowsTheNumberOfTheHandedOverLevel) {
  // Indexes start at 0, so 19 has to show as Level 20.
  LevelToLoad::index = 19;
  LevelToLoad::level = LevelProgress::BuildLevel(19);
  Load();
  Step();
  EXPECT_EQ(runtime().FindComponent<UILevelNumber>()->text->Text(), "Level 20");
}

// On the phone's 585 x 1266 screen an apple on the floor is a comfortable touch target; at every
// window shape the whole floor shows between the goals and the tray.
TEST_F(TripleMatchLumoTest, TheCameraShowsLargeObjectsAndTheWholeFloor) {
  Load();
  const engine::Camera& camera = *engine::Camera::Main();
  const struct { int width, height; } screens[] = {{585, 1266}, {400, 1300}, {720, 1280}, {1080, 1920}};
  for (const auto& screen : screens) {
    SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
    engine::Screen::SetSize(screen.width, screen.height);
    Step();
    for (const float x : {-BowlInnerHalfWidth, BowlInnerHalfWidth})
      for (const float z : {-BowlInnerHalfLength, BowlInnerHalfLength}) {
        const engine::Vector3 p = camera.WorldToScreenPoint({x, 0, z});
        EXPECT_GE(p.x, 0.0f);
        EXPECT_LE(p.x, static_cast<float>(screen.width));
        // Above the tray (its top edge is about 15 % up the screen), below the goals (17 % down).
        EXPECT_GE(p.y, 0.17f * static_cast<float>(screen.height));
        EXPECT_LE(p.y, 0.80f * static_cast<float>(screen.height));
      }
  }
  engine::Screen::SetSize(585, 1266);
  Step();
  const float appleRadius = 0.25f;
  for (const engine::Vector3 at :
       {engine::Vector3(0, appleRadius, 0), engine::Vector3(0, appleRadius, BowlInnerHalfLength - appleRadius)}) {
    const float left = camera.WorldToScreenPoint(at - engine::Vector3(appleRadius, 0, 0)).x;
    const float right = camera.WorldToScreenPoint(at + engine::Vector3(appleRadius, 0, 0)).x;
    EXPECT_GE(right - left, 56.0f) << "at z " << at.z;
  }
}

// A heavy level's heap lies over the whole floor rather than in a block in its middle.
TEST_F(TripleMatchLumoTest, AHeavyHeapSpreadsOverTheFloor) {
  // The last level, among the heaviest.
  LevelToLoad::index = LevelProgress::AuthoredLevelCount - 1;
  LevelToLoad::level = LevelProgress::BuildLevel(LevelToLoad::index);
  Load();
  StepFor(2.5);
  int quadrants[4] = {};
  float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
  const auto objects = InBowl();
  ASSERT_GE(objects.size(), 150u);
  for (MatchingObject* o : objects) {
    const engine::Vector3 p = o->GetTransform().Position();
    ++quadrants[(p.x > 0 ? 1 : 0) + (p.z > 0 ? 2 : 0)];
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
  }
  for (const int n : quadrants) EXPECT_GE(n, static_cast<int>(objects.size()) / 6);
  EXPECT_GT(maxX - minX, 1.6f * BowlInnerHalfWidth);
  EXPECT_GT(maxZ - minZ, 1.6f * BowlInnerHalfLength);
}

// The first level is a heap to look into, not a scatter on the floor: a good part of it comes to
// rest on other objects, whatever the seed.
TEST_F(TripleMatchLumoTest, TheFirstLevelsHeapLiesOnItself) {
  // No object lying alone on the floor has its middle higher than this (a cup on its side: 0.3).
  constexpr float onTheFloor = 0.35f;
  for (const std::uint32_t seed : {1u, 2u, 3u}) {
    RandomSource::SetSeedOverride(seed);
    LevelToLoad::index = 0;
    LevelToLoad::level = LevelProgress::BuildLevel(0);
    Load();
    StepFor(2.5);
    const auto objects = InBowl();
    const auto onOthers = std::count_if(objects.begin(), objects.end(), [&](const MatchingObject* o) {
      return o->GetTransform().Position().y > onTheFloor;
    });
    EXPECT_GE(5 * onOthers, static_cast<long>(objects.size()))
        << "seed " << seed << ": " << onOthers << " of " << objects.size() << " lie on others";
  }
}

TEST_F(TripleMatchLumoTest, EveryAuthoredGoalGetsABadge) {
  Load();
  const auto* pad = runtime().FindComponent<UIGoalsPad>();
  ASSERT_NE(pad, nullptr);
  // A goal without a badge still has to be met, unseen: the pad must hold the most goal kinds
  // any level asks for.
  for (int index = 0; index < LevelProgress::AuthoredLevelCount; ++index) {
    const auto level = LevelProgress::BuildLevel(index);
    ASSERT_NE(level, nullptr);
    int goalKinds = 0;
    // The comparison adds 1 for an entry with a positive goal and 0 for one without, which needs
    // no badge.
    for (const auto& entry : level->Objects) goalKinds += entry.goal > 0;
    EXPECT_LE(goalKinds, static_cast<int>(pad->Cells.size())) << level->name;
  }
}

}  // namespace
}  // namespace quarvel
