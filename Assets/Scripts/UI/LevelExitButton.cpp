/*
 * Puts a round exit button on the booster pad and runs the quit confirmation behind it. The first
 * frame looks up the level's controller, its timer and the way back to the menu; OnFrame then
 * hides the button once the level is decided and turns a free back key press into OpenConfirm.
 * OpenConfirm pauses the timer and the dialog's Closed event resumes it, while Quit latches
 * leaving, stops the timer and hands over to ReturnToMenu.
 */
#include "UI/LevelExitButton.h"

#include "LevelEngine/LevelController.h"
#include "LevelEngine/LevelTimer.h"
#include "UI/Kit/ConfirmDialog.h"
#include "UI/Kit/UiKit.h"
#include "UI/Kit/UiModal.h"
#include "UI/Kit/UiSkin.h"
#include "UI/ReturnToMenu.h"
#include "UI/UI.h"
#include "UI/UIBoostersPad.h"
#include "core/Runtime.h"
#include "core/SceneObject.h"
#include "input/Input.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/GroupFader.h"
#include "ui/RectangleTransform.h"

namespace quarvel {

namespace {

engine::RectangleTransform* RootCanvasOf(const engine::SceneObject& object) {
  engine::Canvas* canvas = engine::Canvas::Of(object);
  while (canvas && !canvas->IsRootCanvas()) {
    // The search goes on from the owner's parent, so that the same canvas is not found again. If
    // no root canvas turns up, the result is null and OpenConfirm does nothing.
    engine::SceneObject* parent = canvas->Owner().Parent();
    canvas = parent ? engine::Canvas::Of(*parent) : nullptr;
  }
  return canvas ? &canvas->Rectangle() : nullptr;
}

}  // namespace

engine::SceneObject* LevelExitButton::Button() const { return button.Get(); }

UiModal* LevelExitButton::Confirmation() const { return quitModal.Get(); }

void LevelExitButton::OnFirstFrame() {
  controller = Owner().GetComponent<LevelController>();
  timer = controller ? controller->LevelTimer() : nullptr;
  const engine::Runtime& runtime = engine::Runtime::Current();
  returnToMenu = runtime.FindComponent<ReturnToMenu>(true);
  if (const UI* ui = runtime.FindComponent<UI>(true)) canvas = RootCanvasOf(ui->Owner());
  auto* pad = runtime.FindComponent<UIBoostersPad>(true);
  // Without a pad there is no button, but the lookups above are done, so the back key can still
  // open the confirmation.
  if (!pad) return;
  const auto skin = UiSkin::Get();
  auto& exit = UiKit::IconButton(*engine::RectangleOf(pad->Owner()), "ExitButton", skin->buttonRound, skin->iconClose,
                                 [self = engine::Ref<LevelExitButton>(this)] {
                                   if (self) self->OpenConfirm();
                                 });
  UiKit::Place(*engine::RectangleOf(exit.Owner()), {0.5f, 0}, {434, 187}, {160, 166});
  button = &exit.Owner();
}

void LevelExitButton::OnFrame() {
  // A missing controller counts as a decided level: the button stays hidden and the back key is
  // ignored.
  const bool over = !controller || controller->IsGameOver();
  if (engine::SceneObject* b = button.Get(); b && b->ActiveSelf() == over) b->SetActive(!over);
  if (over) {
    if (UiModal* modal = quitModal.Get()) modal->Close();
    return;
  }
  if (!quitModal && !UiModal::AnyOpen() && !UiModal::BackKeyTaken() && engine::Input::BackKeyDown()) OpenConfirm();
}

void LevelExitButton::OpenConfirm() {
  if (leaving || quitModal || !canvas || !controller || controller->IsGameOver()) return;
  UiModal& modal =
      ConfirmDialog::Open(*canvas, ConfirmTitle, ConfirmMessage, "Quit", [self = engine::Ref<LevelExitButton>(this)] {
        if (self) self->Quit();
      });
  quitModal = &modal;
  if (timer) timer->Pause();
  modal.Closed().Add(engine::Delegate<void()>::Lambda([self = engine::Ref<LevelExitButton>(this)] {
    if (!self) return;
    // OpenConfirm refuses while quitModal is set, so clearing it lets the question be asked again.
    self->quitModal = nullptr;
    if (self->timer) self->timer->Resume();
  }));
}

void LevelExitButton::Quit() {
  if (leaving) return;
  // Nothing here resets this, so a second Quit or a later OpenConfirm returns at once.
  leaving = true;
  if (timer) timer->Stop();
  if (UiModal* modal = quitModal.Get())
    if (auto* group = modal->Owner().GetComponent<engine::GroupFader>()) group->SetInteractable(false);
  if (returnToMenu) returnToMenu->OnReturnButtonClick();
}

}  // namespace quarvel
