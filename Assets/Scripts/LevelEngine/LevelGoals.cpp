/*
 * Keeps the remaining count per goal kind and passes changes on to the goals pad.
 */
#include "LevelEngine/LevelGoals.h"

#include <algorithm>

#include "UI/UIGoalsPad.h"

namespace quarvel {

void LevelGoals::InitGoals(const GoalMap& newGoals) {
  goals = newGoals;
  if (UIGoalsPad) UIGoalsPad->SetGoals(goals);
}

bool LevelGoals::UpdateAndTellIfThereIsAnythingLeft(MatchingType clickedType) {
  std::lock_guard lock(goalsShiftLock);
  // A kind without a goal changes nothing.
  if (auto it = goals.find(clickedType); it != goals.end()) {
    it->second = std::max(it->second - 1, 0);
    if (UIGoalsPad) UIGoalsPad->UpdateGoal(clickedType, it->second);
  }
  // Wider than the counts, so adding large goals cannot overflow.
  long long sum = 0;
  for (const auto& [kind, count] : goals) sum += count;
  return sum > 0;
}

}  // namespace quarvel
