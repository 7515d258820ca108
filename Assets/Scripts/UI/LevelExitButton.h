#pragma once
// The level's close button, next to the booster pad. It (and the back key) opens the "Quit
// Level?" confirmation, which pauses the level timer while it is open:
//
//   playing --button or back key--> confirming (timer paused)
//   confirming --Keep Playing, close, mask tap, back key--> playing (timer resumed on Closed)
//   confirming --Quit--> leaving (timer stopped, curtain fades in, "MainMenu" loads)
//   confirming --level decided--> the confirmation closes by itself
//
// The button shows exactly while the level is undecided.
#include "core/Component.h"
#include "core/Object.h"

namespace engine {
class RectangleTransform;
class SceneObject;
}  // namespace engine

namespace quarvel {

class LevelController;
class LevelTimer;
class ReturnToMenu;
class UiModal;

class LevelExitButton : public engine::Component {
 public:
  static constexpr const char* ConfirmTitle = "Quit Level?";
  static constexpr const char* ConfirmMessage = "Your progress in this level will be lost.";

  // Ignored while a confirmation is open or the level is decided.
  void OpenConfirm();
  void Quit();

  engine::SceneObject* Button() const;
  // The open confirmation, or null.
  UiModal* Confirmation() const;

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  LevelController* controller = nullptr;
  LevelTimer* timer = nullptr;
  ReturnToMenu* returnToMenu = nullptr;
  engine::RectangleTransform* canvas = nullptr;
  engine::Ref<engine::SceneObject> button;
  engine::Ref<UiModal> quitModal;
  bool leaving = false;  // Quit was pressed: the menu is on its way
};

}  // namespace quarvel
