// The gameplay scene loaded as the game loads it, and played by taps at screen points.
#include "Scenes/TripleMatchLumo.h"

#include <gtest/gtest.h>

#include <memory>

#include "LevelEngine/Level.h"
#include "LevelEngine/LevelController.h"
#include "LevelEngine/LevelGoals.h"
#include "LevelEngine/LevelTimer.h"
#include "LevelEngine/LevelToLoad.h"
#include "Meta/LevelProgress.h"
#include "Logic/MatchingPad.h"
#include "Matchers/MatchingObject.h"
#include "Meta/SaveManager.h"
#include "SceneFixture.h"
#include "UI/EndLevelScreen.h"
#include "UI/UICurtain.h"
#include "UI/UIGoalsPad.h"
#include "UI/UITimer.h"
#include "core/Camera.h"
#include "core/Scenes.h"
#include "input/TestInputDriver.h"
#include "resources/Resources.h"
#include "ui/UiText.h"

namespace quarvel {
namespace {

class TripleMatchLumoTest : public testing::SceneFixture {
 protected:
  TripleMatchLumoTest() : driver(runtime(), &clock()) {}

  void Load() {
    engine::Scenes::LoadAsync(std::string(TripleMatchLumoScene));
    Step();
    controller = runtime().FindComponent<LevelController>();
    ASSERT_NE(controller, nullptr);
  }
  std::vector<MatchingObject*> InBowl() {
    std::vector<MatchingObject*> out;
    for (MatchingObject* o : runtime().FindComponents<MatchingObject>())
      if (!o->Owner().IsDestroying()) out.push_back(o);
    return out;
  }
  int Count(MatchingType type) {
    int n = 0;
    for (MatchingObject* o : InBowl()) n += o->type == type;
    return n;
  }
  // Taps objects of that kind where they are on screen until n taps were accepted.
  void TapKind(MatchingType type, int n) {
    for (int guard = 0; n > 0 && guard < 60; ++guard) {
      const int before = Count(type);
      for (MatchingObject* o : InBowl())
        if (o->type == type) {
          const engine::Vector3 s = engine::Camera::Main()->WorldToScreenPoint(o->GetTransform().Position());
          driver.Tap({s.x, s.y});
          break;
        }
      if (Count(type) < before) --n;
    }
    ASSERT_EQ(n, 0) << "could not reach enough objects of the kind";
  }

  engine::TestInputDriver driver;
  LevelController* controller = nullptr;
};

TEST_F(TripleMatchLumoTest, PlaysTheHandedOverLevelToAWin) {
  auto level = std::make_shared<Level>();
  level->name = "Test";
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
  EXPECT_EQ(runtime().FindComponent<UITimer>()->timer->Text(), "1:37");

  TapKind(MatchingType::CUP, 1);
  TapKind(MatchingType::APPLE, 3);
  EXPECT_TRUE(controller->IsGameOver());
  StepFor(1.5);
  EXPECT_TRUE(endScreen->Owner().ActiveSelf());
  EXPECT_EQ(endScreen->RibbonText->Text(), "Level complete");
  EXPECT_EQ(SaveManager::Data()->coins, 30);
  EXPECT_EQ(SaveManager::Data()->bestBeatenLevel, 0);
}

TEST_F(TripleMatchLumoTest, WithoutAHandOverPlaysTheFrontierLevel) {
  const auto first = engine::Resources::Load<Level>("Levels/Level01");
  ASSERT_NE(first, nullptr);
  int objects = 0;
  for (const auto& entry : first->Objects) objects += entry.count > 0 && IsObjectKind(entry.type) ? entry.count : 0;
  Load();
  ASSERT_TRUE(LevelToLoad::level);
  EXPECT_EQ(LevelToLoad::index, 0);
  EXPECT_EQ(static_cast<int>(InBowl().size()), objects);
  StepFor(4.0);
  // Everything that fell stayed in the bowl.
  for (MatchingObject* o : InBowl()) {
    const engine::Vector3 p = o->GetTransform().Position();
    EXPECT_LT(std::abs(p.x), 3.3f);
    EXPECT_LT(std::abs(p.z), 3.3f);
    EXPECT_GT(p.y, -0.5f);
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
    for (const auto& entry : level->Objects) goalKinds += entry.goal > 0;
    EXPECT_LE(goalKinds, static_cast<int>(pad->Cells.size())) << level->name;
  }
}

}  // namespace
}  // namespace quarvel
