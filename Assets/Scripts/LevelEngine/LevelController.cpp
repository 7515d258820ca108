#include "LevelEngine/LevelController.h"

#include <memory>

#include "Animation/AnimationController.h"
#include "LevelEngine/LevelGoals.h"
#include "LevelEngine/LevelTimer.h"
#include "LevelEngine/LevelToLoad.h"
#include "Logic/MatchingPad.h"
#include "Matchers/MatchingObject.h"
#include "Meta/Economy.h"
#include "Meta/Inventory.h"
#include "Meta/ItemIds.h"
#include "Meta/LevelProgress.h"
#include "UI/MatchingFlyingIcon.h"
#include "UI/Toast/Toast.h"
#include "core/Log.h"
#include "core/SceneObject.h"

namespace quarvel {

std::function<void()> LevelController::TimeOutCallback() {
  return [self = engine::Ref<LevelController>(this)] {
    if (self) self->OnLevelFailed(true);
  };
}

void LevelController::OnMatchingObjectClick(MatchingObject& spawner) {
  if (isGameOver) {
    spawner.Unclick();
    return;
  }
  MatchingFlyingIcon* flyer = animationController ? animationController->TransitFromObjectToUI(spawner) : nullptr;
  if (!flyer) {
    // No icon could be made (logged): the object stays in the bowl, tappable.
    spawner.Unclick();
    return;
  }
  bool areMatched = false;
  if (!MatchingPad || !MatchingPad->InsertNewObject(*flyer, areMatched)) {
    flyer->ResetAndReturn();
    spawner.Unclick();
    return;
  }
  engine::SceneObject::Destroy(&spawner.Owner());
  // Goals count at the tap, before the icon lands; the win test comes first, so the tap that
  // meets the last goal wins even when it fills the last cell.
  const bool anythingLeft = Goals ? Goals->UpdateAndTellIfThereIsAnythingLeft(flyer->type) : GoalsMissing();
  if (!anythingLeft) {
    isGameOver = true;
    OnLevelBeaten();
    return;
  }
  // A tap that completes a three is never a loss.
  if (areMatched) return;
  isGameOver = MatchingPad->CheckIfGameOver();
  if (isGameOver) OnLevelFailed(false);
}

bool LevelController::GoalsMissing() {
  // A scene wired without its goals is a content fault: no tap may win such a level, or every
  // tap would pay the win reward.
  if (!missingGoalsLogged) {
    missingGoalsLogged = true;
    engine::Log::Error("[Level] The level controller has no goals; the level cannot be won");
  }
  return true;
}

void LevelController::OnLevelStart(float levelTime) {
  if (Timer) Timer->InitAndStart(TimeOutCallback(), levelTime);
  if (animationController) animationController->LevelStartedAnimation(nullptr);
}

void LevelController::OnLevelFailed(bool timeOut) {
  isGameOver = true;
  if (Timer) Timer->Stop();
  std::function<void()> keepPlaying;
  if (timeOut)
    keepPlaying = [self = engine::Ref<LevelController>(this)] {
      if (self) self->ContinueAfterTimeout();
    };
  // The lose screen waits for any three still in its squeeze to disappear.
  std::vector<MatchingFlyingIcon*> flyers =
      MatchingPad ? MatchingPad->GetAllFlyers() : std::vector<MatchingFlyingIcon*>{};
  MatchingPad::WaitForFlyersAndCallback(
      flyers,
      [self = engine::Ref<LevelController>(this), keepPlaying] {
        if (self && self->animationController) self->animationController->LevelFailedAnimation(keepPlaying, nullptr);
      },
      false);
}

void LevelController::ContinueAfterTimeout() {
  if (Inventory::TrySpend(ItemIds::Coin, Economy::ContinueCost, "continue")) {
    isGameOver = false;
    if (Timer) Timer->InitAndStart(TimeOutCallback(), static_cast<float>(Economy::ContinueSeconds));
    if (animationController) animationController->LevelStartedAnimation(nullptr);
    return;
  }
  auto options = std::make_shared<ToastOptions>();
  options->mergeKey = "continue";
  Toast::Show(std::string(NotEnoughCoinsText), options);
}

void LevelController::OnLevelBeaten() {
  if (Timer) Timer->Stop();
  std::vector<MatchingFlyingIcon*> flyers =
      MatchingPad ? MatchingPad->GetAllFlyers() : std::vector<MatchingFlyingIcon*>{};
  MatchingPad::WaitForFlyersAndCallback(
      flyers,
      [self = engine::Ref<LevelController>(this)] {
        if (!self || !self->animationController) return;
        const float timeLeft = self->Timer ? self->Timer->RemainingTime() : 0.0f;
        self->animationController->LevelBeatenAnimation(timeLeft, [self] {
          if (self) self->GrantWinRewards();
        });
      },
      false);
}

void LevelController::GrantWinRewards() {
  LevelProgress::MarkBeaten(LevelToLoad::index);
  Inventory::Add(ItemIds::Coin, Economy::LevelWinReward, "level_win");
}

}  // namespace quarvel
