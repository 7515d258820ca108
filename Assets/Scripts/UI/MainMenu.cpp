/*
 * Routes a tap on a level: play it, sell its unlock, or name the level that blocks it. The checks
 * run in that order, and a purchase needs two taps that unlockConfirm accepts for the same index.
 */
#include "UI/MainMenu.h"

#include <memory>
#include <string>

#include "LevelEngine/LevelProgress.h"
#include "Meta/Economy.h"
#include "UI/MainMenuHud.h"
#include "UI/Toast/Toast.h"
#include "core/SceneObject.h"
#include "core/Time.h"

namespace quarvel {

namespace {

void ShowUnlockToast(std::string text) {
  auto options = std::make_shared<ToastOptions>();
  options->anchor = ToastAnchor::Center;
  options->mergeKey = MainMenu::UnlockKey;
  Toast::Show(std::move(text), std::move(options));
}

}  // namespace

void MainMenu::OnCreate() {
  hud = Owner().GetComponent<MainMenuHud>();
  if (!hud) hud = &Owner().AddComponent<MainMenuHud>();
}

void MainMenu::OnLevelSelected(int index) {
  if (LevelProgress::IsUnlocked(index)) {
    LevelProgress::Play(index);
    return;
  }
  if (LevelProgress::CanBuyUnlock(index)) {
    if (!unlockConfirm.Tap(engine::Time::UnscaledTime(), index)) {
      ShowUnlockToast("Tap again to unlock for " + std::to_string(Economy::LevelUnlockCost) + " coins");
      return;
    }
    // Disarmed before the purchase is tried, so after a failure the player has to tap twice again.
    unlockConfirm.Disarm();
    if (LevelProgress::TryBuyUnlock(index)) {
      ShowUnlockToast(LevelProgress::DisplayName(index) + " unlocked");
      if (hud) hud->Refresh();
    } else {
      ShowUnlockToast(NotEnoughCoinsText);
    }
    return;
  }
  // Only a level that is neither unlocked nor buyable gets here. Index 5 names the level at index
  // 4, so index 0 has to be caught by a branch above.
  Toast::Show("Beat " + LevelProgress::DisplayName(index - 1) + " first");
}

}  // namespace quarvel
