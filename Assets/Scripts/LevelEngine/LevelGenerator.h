#pragma once
// Builds the level when the gameplay scene has loaded: spawns the objects, sets the goals and
// the free boosters, and starts the controller with the level's time.
#include <string>

#include "Boosters/PlayerBoosters.h"
#include "LevelEngine/LevelGoals.h"
#include "Util/InsertionOrderedMap.h"
#include "core/Component.h"
#include "core/Scenes.h"

namespace quarvel {

struct Level;
class LevelController;
class ObjectGenerator;

class LevelGenerator : public engine::Component {
 public:
  // What Generate hands on, worked out from a level record alone.
  struct Plan {
    InsertionOrderedMap<MatchingType, int> objects;  // kinds with a count above 0
    LevelGoals::GoalMap goals;                       // kinds with a goal above 0, reduced
    PlayerBoosters::BoosterMap boosters;             // types with a count above 0
    int time = 0;                                    // clamped
  };

  static constexpr int MinLevelTime = 60;
  static constexpr int MaxLevelTime = 300;

  ObjectGenerator* objectGenerator = nullptr;
  LevelController* controller = nullptr;
  LevelGoals* goals = nullptr;
  PlayerBoosters* boosters = nullptr;

  // Generates the level of the hand-over once (the frontier level when none was chosen), then
  // stops listening so that later scene loads do not generate again.
  void OnSceneLoaded(engine::Scene scene, engine::SceneLoadMode mode);
  void Generate(const Level& level);
  // A kind or booster listed more than once has its counts added up (held at the largest int).
  static Plan PlanLevel(const Level& level);
  // Why the level can never be won with the content at hand ("" when it can).
  std::string UnwinnableBecause(const Level& level) const;

  // The goal a level record's goal is played as: the largest multiple of 3 not above it.
  static int ReducedGoal(int goal) { return goal - goal % 3; }
  // The level time used: at least 60 and at most 300 seconds.
  static int ClampedTime(int time);

 protected:
  void OnActivated() override;
  void OnDeactivated() override;

 private:
  engine::Delegate<void(engine::Scene, engine::SceneLoadMode)> Handler();
};

}  // namespace quarvel
