/*
 * Watches the back key each frame and opens a quit question when nothing else is up to take the
 * press.
 */
#include "UI/MainMenuQuit.h"

#include "UI/GiftCodePanel.h"
#include "UI/Kit/ConfirmDialog.h"
#include "UI/Kit/UiModal.h"
#include "core/Application.h"
#include "core/SceneObject.h"
#include "input/Input.h"
#include "ui/RectangleTransform.h"

namespace quarvel {

std::string MainMenuQuit::Title() { return "Quit " + engine::Application::ProductName() + "?"; }

UiModal* MainMenuQuit::Question() const { return question.Get(); }

void MainMenuQuit::OnFrame() {
  // Nothing here resets question; the Ref tests false once its dialog is gone, and the next press
  // can ask again.
  if (question || UiModal::AnyOpen() || UiModal::BackKeyTaken() || GiftCodePanel::Current() ||
      !engine::Input::BackKeyDown())
    return;
  auto* canvas = engine::RectangleOf(Owner());
  if (!canvas) return;
  question = &ConfirmDialog::Open(*canvas, Title(), Message, QuitLabel, [] { engine::Application::Quit(); });
}

}  // namespace quarvel
