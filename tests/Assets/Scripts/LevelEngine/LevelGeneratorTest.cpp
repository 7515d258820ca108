/*
 * Checks how a level record becomes a running level: its time is clamped, its goals rounded, its
 * objects spawned and its free boosters set. Records are built in code and go in either straight
 * through Generate, through PlanLevel when just the numbers matter, or through a scene load that
 * takes the level from LevelToLoad. Results are read from the crib's children, the goals, the
 * timer and the boosters. LevelToLoad, the save data and the resources are shared state, so a test
 * that depends on them sets them before the scene load.
 */
#include "LevelEngine/LevelGenerator.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "../LevelFixture.h"
#include "LevelEngine/Level.h"
#include "LevelEngine/ObjectGenerator.h"
#include "Matchers/MatchersLibrary.h"
#include "resources/Resources.h"

namespace quarvel {
namespace {

using engine::SceneObject;

class LevelGeneratorTest : public testing::LevelFixture {
 protected:
  // Wires a generator to real goals, a controller and boosters, with a small library of templates
  // in place of the shipped one. The resources are reset first, so a level registered by an
  // earlier test cannot be picked up.
  LevelGeneratorTest() {
    engine::Resources::Reset();
    MakeLevel(7);
    auto library = std::make_shared<MatchersLibrary>();
    // Just these three kinds can spawn. BIRD and DONUT have no template here, and the tests on
    // refused levels and on unspawned goals rely on that.
    for (MatchingType type : {MatchingType::APPLE, MatchingType::CUP, MatchingType::TOMATO})
      library->Matchers.push_back(std::make_shared<engine::Template>(
          "Matcher", [type](SceneObject& root) { root.AddComponent<MatchingObject>().type = type; }));
    auto& o = SceneObject::Create("Generator");
    objects = &o.AddComponent<ObjectGenerator>();
    objects->MatchersLibrary = library;
    objects->Crib = &SceneObject::Create("Crib");
    // The markers are given no positions, because these tests count the spawned objects and do not
    // look at where they land.
    for (auto* marker : {&objects->NorthBoundary, &objects->SouthBoundary, &objects->WestBoundary,
                         &objects->EastBoundary, &objects->BottomBoundary})
      *marker = &SceneObject::Create("Marker");
    boosters = &o.AddComponent<PlayerBoosters>();
    generator = &o.AddComponent<LevelGenerator>();
    generator->objectGenerator = objects;
    generator->controller = controller;
    generator->goals = goals;
    generator->boosters = boosters;
  }
  ~LevelGeneratorTest() override { engine::Resources::Reset(); }

  // Each object entry reads kind, count to spawn, then goal: {APPLE, 9, 7} puts nine apples in the
  // bowl and asks for seven.
  static Level Record(std::vector<ObjectCountGoals> objects, int time = 120,
                      std::vector<Level::BoosterWithCount> boosters = {}) {
    Level level;
    level.name = "Test";
    level.Objects = std::move(objects);
    level.Boosters = std::move(boosters);
    level.Time = time;
    return level;
  }
  // Counts what is in the crib now, so objects from an earlier Generate call in the same test
  // would be included.
  int Spawned(MatchingType type) const {
    int n = 0;
    for (auto* m : objects->Crib->GetComponentsInChildren<MatchingObject>()) n += m->type == type;
    return n;
  }

  ObjectGenerator* objects = nullptr;
  PlayerBoosters* boosters = nullptr;
  LevelGenerator* generator = nullptr;
};

TEST_F(LevelGeneratorTest, LevelTimeIsClamped) {
  const struct {
    const char* name;
    int time;
    float expected;
  } cases[] = {{"too short", 30, 60}, {"too long", 1000, 300}, {"in range", 120, 120}, {"zero", 0, 60}};
  for (const auto& c : cases) {
    // The same generator is used for the four rows, so each call must also replace the time left
    // by the row before.
    generator->Generate(Record({}, c.time));
    EXPECT_FLOAT_EQ(timer->RemainingTime(), c.expected) << c.name;
    EXPECT_TRUE(timer->IsRunning()) << c.name;
  }
}

TEST_F(LevelGeneratorTest, GoalsAreReducedToMultiplesOfThree) {
  // A goal loses its remainder by three: 7 becomes 6, 2 becomes 0 and 3 stays 3. The objects are
  // not reduced, so all nine apples still spawn for a goal of 6.
  generator->Generate(Record({{MatchingType::APPLE, 9, 7},
                              {MatchingType::CUP, 3, 2},
                              {MatchingType::TOMATO, 3, 0},
                              {MatchingType::BIRD, 0, 3}}));
  const LevelGoals::GoalMap expected{{MatchingType::APPLE, 6}, {MatchingType::CUP, 0}, {MatchingType::BIRD, 3}};
  EXPECT_EQ(goals->Goals(), expected) << "a goal of 2 is kept as a met goal; a goal of 0 is none";
  EXPECT_EQ(Spawned(MatchingType::APPLE), 9);
  EXPECT_EQ(Spawned(MatchingType::CUP), 3);
  EXPECT_EQ(Spawned(MatchingType::TOMATO), 3);
  EXPECT_EQ(Spawned(MatchingType::BIRD), 0) << "a count of 0 spawns nothing, goal or not";
}

TEST_F(LevelGeneratorTest, CellStatesAreNeverSpawnedAndFreeBoostersAreSet) {
  generator->Generate(Record({{MatchingType::EMPTY, 3, 0}, {MatchingType::MATCHED, 3, 3}, {MatchingType::CUP, 2, 0}},
                             90, {{BoosterType::MAGNET, 2}}));
  // EMPTY and MATCHED are states of a tray cell, not kinds of object. Of the eight objects asked
  // for, just the two cups may appear.
  EXPECT_EQ(objects->Crib->GetComponentsInChildren<MatchingObject>().size(), 2u);
  EXPECT_EQ(boosters->Free(BoosterType::MAGNET), 2);
  // Only boosters with a count above 0 are handed on: a negative count gives no free magnets.
  generator->Generate(Record({}, 90, {{BoosterType::MAGNET, -2}}));
  // The zero also shows that the two magnets of the first level are replaced, not carried over
  // into the next one.
  EXPECT_EQ(boosters->Boosters(),
            (PlayerBoosters::BoosterMap{{BoosterType::MAGNET, 0}, {BoosterType::UNDO, 0}, {BoosterType::SHUFFLE, 0}}));
}

TEST_F(LevelGeneratorTest, SpawnedObjectsReportToTheController) {
  // Nothing in the test connects the cup to the controller. The press reaches the goals and the
  // tray through the link made when the object was spawned.
  generator->Generate(Record({{MatchingType::CUP, 1, 3}}));
  MatchingObject* cup = objects->Crib->GetComponentInChildren<MatchingObject>();
  ASSERT_NE(cup, nullptr);
  cup->DeliverPress();
  EXPECT_TRUE(cup->Owner().IsDestroying());
  EXPECT_EQ(goals->Goals().get(MatchingType::CUP), 2);
  EXPECT_EQ(tray->GetCellCountByType(MatchingType::CUP), 1);
}

TEST_F(LevelGeneratorTest, ARepeatedKindAddsUpAndIsReported) {
  // The entries are summed before the goal is rounded: 2 + 2 = 4, which becomes 3. Rounding each
  // entry first would give 0 + 0 and lose the goal.
  generator->Generate(Record({{MatchingType::CUP, 2, 2}, {MatchingType::CUP, 1, 2}}));
  EXPECT_EQ(Spawned(MatchingType::CUP), 3);
  EXPECT_EQ(goals->Goals().get(MatchingType::CUP), 3);
  EXPECT_EQ(log().Lines(engine::LogLevel::Warning).size(), 1u);
}

TEST_F(LevelGeneratorTest, RepeatedCountsNearTheLargestIntAreHeldThereInsteadOfOverflowing) {
  const int most = std::numeric_limits<int>::max();
  // PlanLevel works out the numbers without spawning, which matters here, as Generate would go on
  // to create over two billion objects.
  const LevelGenerator::Plan plan =
      LevelGenerator::PlanLevel(Record({{MatchingType::CUP, most, most}, {MatchingType::CUP, most, most}}, 90,
                                       {{BoosterType::MAGNET, most}, {BoosterType::MAGNET, most}}));
  EXPECT_EQ(plan.objects.get(MatchingType::CUP), most);
  // The sum is held at 2147483647 first and rounded after that. The remainder by three is 1, so
  // the goal is 2147483646.
  EXPECT_EQ(plan.goals.get(MatchingType::CUP), most - most % 3);
  EXPECT_EQ(plan.boosters.at(BoosterType::MAGNET), most);
  EXPECT_EQ(plan.time, 90);
}

TEST_F(LevelGeneratorTest, GeneratesOnceOnTheSceneLoadFromTheHandOver) {
  LevelToLoad::level = std::make_shared<Level>(Record({{MatchingType::APPLE, 4, 3}}, 75));
  LevelToLoad::index = 2;
  // Raises the event itself instead of loading a scene, which also checks that the generator is
  // subscribed to it.
  engine::Scenes::SceneLoaded().Raise(engine::Scene{7, "TripleMatchLumo"}, engine::SceneLoadMode::Single);
  EXPECT_EQ(Spawned(MatchingType::APPLE), 4);
  EXPECT_FLOAT_EQ(timer->RemainingTime(), 75.0f);
  EXPECT_EQ(LevelToLoad::index, 2);
  // LevelToLoad still holds the same level, so a second run would add four more apples and give 8.
  engine::Scenes::SceneLoaded().Raise(engine::Scene{8, "TripleMatchLumo"}, engine::SceneLoadMode::Single);
  EXPECT_EQ(Spawned(MatchingType::APPLE), 4) << "later scene loads do not generate again";
}

TEST_F(LevelGeneratorTest, WithoutAHandOverTheFrontierLevelIsPlayed) {
  Level frontier = Record({{MatchingType::TOMATO, 5, 3}}, 200);
  engine::Resources::Register<Level>("Levels/Level03", frontier);
  // Three unlocked levels make index 2 the frontier, and its asset is numbered from one, hence
  // Level03. LevelToLoad gets no level in this test, and the generator must fill it in itself.
  SaveManager::Data()->unlockedLevels = 3;
  generator->OnSceneLoaded(engine::Scene{7, "TripleMatchLumo"}, engine::SceneLoadMode::Single);
  EXPECT_EQ(LevelToLoad::index, 2);
  ASSERT_TRUE(LevelToLoad::level);
  EXPECT_EQ(Spawned(MatchingType::TOMATO), 5);
  EXPECT_FLOAT_EQ(timer->RemainingTime(), 200.0f);
}

// Damaged content that leaves a goal kind without an object to spawn (the object library or a
// mesh recipe failed to load) would make the level unwinnable: it is refused as a level that
// cannot be built is, and nothing of it starts.
TEST_F(LevelGeneratorTest, ALevelWithAGoalKindThatCannotSpawnIsRefused) {
  // APPLE could spawn but DONUT has no template. That no apple appears shows that the goal kinds
  // are checked before the first object is made.
  LevelToLoad::level = std::make_shared<Level>(Record({{MatchingType::APPLE, 6, 3}, {MatchingType::DONUT, 3, 3}}, 75));
  LevelToLoad::index = 4;
  generator->OnSceneLoaded(engine::Scene{7, "TripleMatchLumo"}, engine::SceneLoadMode::Single);
  EXPECT_EQ(Spawned(MatchingType::APPLE), 0);
  EXPECT_FALSE(timer->IsRunning());
  // The message counts levels from one, so index 4 is reported as level 5. The list is compared
  // whole, so a second error would fail the test too.
  EXPECT_EQ(log().Lines(engine::LogLevel::Error),
            std::vector<std::string>{"[Level] No level to play: level 5 could not be built (kind 13 of its goals "
                                     "has no object to spawn)"});

  // A kind in the bowl without a goal does not stop the level.
  LevelToLoad::level = std::make_shared<Level>(Record({{MatchingType::APPLE, 6, 3}, {MatchingType::DONUT, 3, 0}}, 75));
  // The refusal above has not used up the generator: the handler runs again and builds this level.
  generator->OnSceneLoaded(engine::Scene{7, "TripleMatchLumo"}, engine::SceneLoadMode::Single);
  EXPECT_EQ(Spawned(MatchingType::APPLE), 6);
  EXPECT_TRUE(timer->IsRunning());
}

}  // namespace
}  // namespace quarvel
