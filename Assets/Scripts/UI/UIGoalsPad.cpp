/*
 * Keeps the map of badges and the row of cells in step, and turns each change into a tween
 * sequence. SetGoals fills both and queues the show; UpdateGoal writes a count and, at 0 or less,
 * has HideCellAndShiftLeft reassign the cells and queue the slides. Map and cells change at once,
 * while the queued sequences follow one by one, each started by the completion of the one before.
 */
#include "UI/UIGoalsPad.h"

#include <string>

#include "Animation/AnimationController.h"
#include "UI/UIGoal.h"
#include "UI/UIGoalsPadCell.h"
#include "core/Log.h"
#include "tween/Tweens.h"

namespace quarvel {

void UIGoalsPad::SetGoals(const LevelGoals::GoalMap& levelGoals) {
  std::lock_guard lock(cellShiftLock);
  Goals = {};
  for (const auto& [kind, count] : levelGoals) {
    // The cells run out in the order of levelGoals, so the check belongs in this loop; Goals then
    // sorts the chosen kinds for the loop below.
    if (Goals.size() >= Cells.size()) {
      engine::Log::Warning("Too much goals. Only " + std::to_string(Cells.size()) + " were assigned");
      break;
    }
    Goals[kind] = nullptr;
  }

  std::vector<UIGoal*> badges;
  std::size_t j = 0;
  for (auto& [kind, badge] : Goals) {
    UIGoalsPadCell* cell = Cells[j++];
    badge = animationController
                ? animationController->CreateUIGoal(cell ? cell->rectTransform : nullptr, kind, levelGoals.get(kind))
                : nullptr;
    if (cell) {
      cell->goal = badge;
      cell->type = kind;
    }
    if (badge) badges.push_back(badge);
  }

  // Queuing may play the show at once; that only starts tweens and takes no other lock.
  auto seq = engine::Tweens::Sequence();
  if (animationController) seq->Append(animationController->ShowUIGoals(badges));
  QueueAnimationSequence(std::move(seq));
}

void UIGoalsPad::UpdateGoal(MatchingType type, int value) {
  std::lock_guard lock(cellShiftLock);
  auto it = Goals.find(type);
  if (it == Goals.end() || !it->second) return;
  UIGoal& badge = *it->second;
  badge.SetValue(value);
  // isHidden keeps a repeated 0 from sending the same badge away twice.
  if (value <= 0 && !badge.isHidden) HideCellAndShiftLeft(badge);
}

void UIGoalsPad::HideCellAndShiftLeft(UIGoal& goalToHide) {
  std::lock_guard lock(cellShiftLock);
  auto seq = engine::Tweens::Sequence();
  // Set before the loop below, which skips hidden badges and so closes the gap.
  goalToHide.isHidden = true;
  if (animationController) seq->Append(animationController->DissapearGoal(goalToHide));
  // The slides below join here: they start once the disappearance has finished.
  seq->AppendInterval(0);
  // Counts visible badges only. With badges in cells 0, 1 and 2 and the first one hidden, the
  // second moves to cell 0 and the third to cell 1.
  std::size_t i = 0;
  for (auto& [kind, badge] : Goals) {
    if (!badge || badge->isHidden) continue;
    if (i >= Cells.size()) break;
    UIGoalsPadCell* cell = Cells[i];
    if (cell && cell->goal != badge) {
      cell->goal = badge;
      cell->type = kind;
      if (animationController) seq->Join(animationController->MoveGoal(*badge, *cell));
    }
    ++i;
  }
  QueueAnimationSequence(std::move(seq));
}

void UIGoalsPad::QueueAnimationSequence(std::shared_ptr<engine::Sequence> seq) {
  seq->OnComplete([pad = engine::Ref<UIGoalsPad>(this)] {
    if (pad) pad->OnAnimationSequenceComplete();
  });
  AnimationQueue.push_back(std::move(seq));
  // A size of 1 means no earlier sequence is left whose completion would start this one.
  if (AnimationQueue.size() == 1) AnimationQueue.front()->Play();
}

void UIGoalsPad::OnAnimationSequenceComplete() {
  // A sequence stays at the front while it plays, which is what the size test in
  // QueueAnimationSequence relies on.
  if (!AnimationQueue.empty()) AnimationQueue.pop_front();
  if (!AnimationQueue.empty()) AnimationQueue.front()->Play();
}

}  // namespace quarvel
