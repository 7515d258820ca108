#pragma once
// The row of goal badges at the top of the level screen: one badge per goal kind, in ascending
// kind order. A met goal's badge shrinks away and the badges to its right slide left to close
// the row. Badge animations play strictly one after another, through a queue.
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "LevelEngine/LevelGoals.h"
#include "Logic/MatchingType.h"
#include "core/Component.h"
#include "tween/Sequence.h"

namespace quarvel {

class AnimationController;
class UIGoal;
class UIGoalsPadCell;

class UIGoalsPad : public engine::Component {
 public:
  // Badge per goal kind, ascending by kind; null for a kind whose badge could not be made.
  std::map<MatchingType, UIGoal*> Goals;
  std::vector<UIGoalsPadCell*> Cells;  // left to right; as many as goal kinds can be shown
  AnimationController* animationController = nullptr;
  std::deque<std::shared_ptr<engine::Sequence>> AnimationQueue;

  // Guards the badge map and the cell assignments. Re-entrant: UpdateGoal hides a badge while
  // holding it. A separate lock from the tray's.
  inline static std::recursive_mutex cellShiftLock;

  // Makes and shows the badges: the first kinds of the level's order, as many as there are
  // cells, placed in ascending kind order.
  void SetGoals(const LevelGoals::GoalMap& levelGoals);
  // Shows a new count; a count of 0 sends the badge away.
  void UpdateGoal(MatchingType type, int value);

  // Plays seq after every sequence queued before it.
  void QueueAnimationSequence(std::shared_ptr<engine::Sequence> seq);

 private:
  void HideCellAndShiftLeft(UIGoal& goalToHide);
  void OnAnimationSequenceComplete();
};

}  // namespace quarvel
