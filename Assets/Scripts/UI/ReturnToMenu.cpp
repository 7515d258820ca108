/*
 * Loads the menu scene once the curtain has faded in, or at once when there is no curtain or no
 * fade.
 */
#include "UI/ReturnToMenu.h"

#include <string>

#include "LevelEngine/LevelProgress.h"
#include "UI/UICurtain.h"
#include "core/SceneObject.h"
#include "core/Scenes.h"

namespace quarvel {

namespace {
void LoadMenu() { engine::Scenes::LoadAsync(std::string(LevelProgress::MenuScene)); }
}  // namespace

void ReturnToMenu::OnReturnButtonClick() {
  if (!Curtain) {
    LoadMenu();
    return;
  }
  // As the last sibling, the curtain is drawn over the others.
  Curtain->Owner().SetAsLastSibling();
  auto fade = Curtain->FadeIn(FadeSeconds, false);
  if (!fade) {
    LoadMenu();
    return;
  }
  fade->OnComplete(LoadMenu);
}

}  // namespace quarvel
