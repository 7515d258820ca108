#pragma once
// What a tap on a level of the menu's grid does: play an unlocked level, offer the next locked
// one for coins with a two-tap confirmation, or say which level must be beaten first.
//
//   disarmed --tap on the first locked level--> armed for 3 s of unscaled time (toast)
//   armed --second tap on it within 3 s (end inclusive)--> buys the unlock or says why not; disarmed
//   armed --3 s pass--> disarmed (taps on other levels never disarm)
#include "Util/TwoTapConfirm.h"
#include "core/Component.h"

namespace quarvel {

class MainMenuHud;

class MainMenu : public engine::Component {
 public:
  static constexpr float UnlockConfirmSeconds = 3;
  static constexpr const char* UnlockKey = "unlock_confirm";
  static constexpr const char* NotEnoughCoinsText = "Not enough coins. Get more in the Shop.";

  void OnLevelSelected(int index);
  MainMenuHud* Hud() const { return hud; }

 protected:
  // Adds the screen builder when the object has none.
  void OnCreate() override;

 private:
  TwoTapConfirm unlockConfirm{UnlockConfirmSeconds};  // the subject is the level's index
  MainMenuHud* hud = nullptr;
};

}  // namespace quarvel
