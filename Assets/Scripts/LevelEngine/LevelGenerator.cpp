/*
 * Starts a level once a scene has loaded. It takes the level handed over in LevelToLoad or builds
 * the last unlocked one, refuses it if a goal kind cannot be spawned, and hands the resulting plan
 * to the object generator, goals, boosters and controller. PlanLevel serves both the refusal test
 * and the start, so the two see the same totals. The controller comes last because its start sets
 * the timer running.
 */
#include "LevelEngine/LevelGenerator.h"

#include <algorithm>
#include <set>

#include "LevelEngine/Level.h"
#include "LevelEngine/LevelController.h"
#include "LevelEngine/LevelLimits.h"
#include "LevelEngine/LevelProgress.h"
#include "LevelEngine/LevelToLoad.h"
#include "LevelEngine/ObjectGenerator.h"
#include "core/Log.h"

namespace quarvel {

// Built the same way for subscribing and removing, so that Remove can match the delegate by method
// and instance.
engine::Delegate<void(engine::Scene, engine::SceneLoadMode)> LevelGenerator::Handler() {
  return engine::Delegate<void(engine::Scene, engine::SceneLoadMode)>::Of<&LevelGenerator::OnSceneLoaded>(this);
}

void LevelGenerator::OnActivated() { engine::Scenes::SceneLoaded().Resubscribe(Handler()); }

void LevelGenerator::OnDeactivated() { engine::Scenes::SceneLoaded().Remove(Handler()); }

int LevelGenerator::ClampedTime(int time) { return std::clamp(time, MinLevelTime, MaxLevelTime); }

void LevelGenerator::OnSceneLoaded(engine::Scene /*scene*/, engine::SceneLoadMode /*mode*/) {
  // One activation handles one scene load: the handler takes itself off before anything else, even
  // when no level can be played.
  engine::Scenes::SceneLoaded().Remove(Handler());
  if (!LevelToLoad::level) {
    // Turns a count into a zero-based index: with 5 levels unlocked the index is 4, which the
    // error below prints as level 5.
    LevelToLoad::index = LevelProgress::UnlockedCount() - 1;
    LevelToLoad::level = LevelProgress::BuildLevel(LevelToLoad::index);
  }
  const std::string unplayable =
      !LevelToLoad::level ? std::string("its asset is missing or unreadable") : UnwinnableBecause(*LevelToLoad::level);
  if (!unplayable.empty()) {
    engine::Log::Error("[Level] No level to play: level " + std::to_string(LevelToLoad::index + 1) +
                       " could not be built (" + unplayable + ")");
    return;
  }
  // Held here: Generate may start a scene change that replaces the hand-over.
  const auto level = LevelToLoad::level;
  Generate(*level);
}

std::string LevelGenerator::UnwinnableBecause(const Level& level) const {
  // Without a generator there is nothing to ask, so the level is accepted.
  if (!objectGenerator) return "";
  // A goal kind without an object to spawn (an object library or mesh recipe that failed to
  // load) could never be collected: the level would only run out of time.
  for (const auto& [kind, goal] : PlanLevel(level).goals) {
    if (!objectGenerator->CanSpawn(kind)) {
      return "kind " + std::to_string(static_cast<int>(kind)) + " of its goals has no object to spawn";
    }
  }
  return "";
}

// Adds up repeated kinds and ignores counts and goals of zero or less. Goals are reduced after the
// sum: 4 and 2 for one kind make 6, already a multiple of 3, whereas reducing them one by one
// would lose part of it.
LevelGenerator::Plan LevelGenerator::PlanLevel(const Level& level) {
  Plan plan;
  InsertionOrderedMap<MatchingType, int> rawGoals;
  for (const ObjectCountGoals& entry : level.Objects) {
    if (entry.count > 0) plan.objects[entry.type] = SaturatingAdd(plan.objects[entry.type], entry.count);
    if (entry.goal > 0) rawGoals[entry.type] = SaturatingAdd(rawGoals[entry.type], entry.goal);
  }
  for (const auto& [type, goal] : rawGoals) plan.goals[type] = ReducedGoal(goal);
  for (const auto& entry : level.Boosters)
    if (entry.count > 0) plan.boosters[entry.type] = SaturatingAdd(plan.boosters[entry.type], entry.count);
  plan.time = ClampedTime(level.Time);
  return plan;
}

void LevelGenerator::Generate(const Level& level) {
  std::set<MatchingType> listed;
  for (const ObjectCountGoals& entry : level.Objects) {
    if (!listed.insert(entry.type).second)
      engine::Log::Warning("[Level] " + level.name + " lists the kind " + std::to_string(static_cast<int>(entry.type)) +
                           " more than once; its counts and goals are added up");
  }
  const Plan plan = PlanLevel(level);

  if (objectGenerator) {
    // The press callback stays with the spawned objects, so it tests a Ref in case the controller
    // is gone by the time of a press.
    const engine::Ref<LevelController> target(controller);
    objectGenerator->Generate(plan.objects, [target](MatchingObject& pressed) {
      if (target) target->OnMatchingObjectClick(pressed);
    });
  }
  if (goals) goals->InitGoals(plan.goals);
  if (boosters) boosters->Init(plan.boosters);
  if (controller) controller->OnLevelStart(static_cast<float>(plan.time));
}

}  // namespace quarvel
