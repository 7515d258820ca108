/*
 * Holds the remaining count of each goal kind and mirrors every change to the goals pad when one
 * is attached. InitGoals fills the map, each accepted tap lowers a count, and an undone tap raises
 * it again through GiveBack. Kinds outside the map are ignored.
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
  bool met = false;
  if (auto it = goals.find(clickedType); it != goals.end()) {
    // Tested before the decrement, so a goal already at 0 is not reported as met again.
    met = it->second == 1;
    it->second = std::max(it->second - 1, 0);
    if (UIGoalsPad) UIGoalsPad->UpdateGoal(clickedType, it->second);
  }
  if (met) GoalMet.Raise(clickedType);
  // Summed after GoalMet, so a count changed by a handler is included.
  long long sum = 0;
  for (const auto& [kind, count] : goals) sum += count;
  return sum > 0;
}

bool LevelGoals::Counts(MatchingType kind) const {
  const auto it = goals.find(kind);
  return it != goals.end() && it->second > 0;
}

void LevelGoals::GiveBack(MatchingType kind) {
  std::lock_guard lock(goalsShiftLock);
  if (auto it = goals.find(kind); it != goals.end()) {
    it->second += 1;
    if (UIGoalsPad) UIGoalsPad->UpdateGoal(kind, it->second);
  }
}

}  // namespace quarvel
