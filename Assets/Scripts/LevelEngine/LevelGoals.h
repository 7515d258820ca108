#pragma once
// The level's goals: how many objects of each goal kind the player must still collect. Every
// accepted tap counts one object of its kind; the level is won when nothing is left.
#include <mutex>

#include "Logic/MatchingType.h"
#include "Util/InsertionOrderedMap.h"
#include "core/Component.h"
#include "core/Event.h"

namespace quarvel {

class UIGoalsPad;

class LevelGoals : public engine::Component {
 public:
  using GoalMap = InsertionOrderedMap<MatchingType, int>;

  quarvel::UIGoalsPad* UIGoalsPad = nullptr;

  // Guards the counts. Re-entrant; level play runs on the main thread only.
  inline static std::recursive_mutex goalsShiftLock;

  // Remaining count per goal kind, in the level record's order; kinds without a goal are absent.
  const GoalMap& Goals() const { return goals; }

  // Replaces the goals and builds the goals pad.
  void InitGoals(const GoalMap& newGoals);
  // Raised with the kind when a tap meets its goal (its count reaches zero).
  engine::Event<MatchingType> GoalMet;

  // Counts one accepted object of that kind (never below zero) and tells whether any goal is
  // still open.
  bool UpdateAndTellIfThereIsAnythingLeft(MatchingType clickedType);
  // True when an accepted object of that kind would count: it is a goal kind with some left.
  bool Counts(MatchingType kind) const;
  // Takes back one counted object of that kind (an undone tap); nothing for a kind without a goal.
  void GiveBack(MatchingType kind);

 private:
  GoalMap goals;
};

}  // namespace quarvel
