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
  bool completed = false;
  if (auto it = goals.find(clickedType); it != goals.end()) {
    completed = it->second == 1;
    it->second = std::max(it->second - 1, 0);
    if (UIGoalsPad) UIGoalsPad->UpdateGoal(clickedType, it->second);
  }
  if (completed) GoalCompleted.Raise(clickedType);
  long long sum = 0;
  for (const auto& [kind, count] : goals) sum += count;
  return sum > 0;
}

}  // namespace quarvel
