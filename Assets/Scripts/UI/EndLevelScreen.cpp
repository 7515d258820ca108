#include "UI/EndLevelScreen.h"

#include "LevelEngine/LevelToLoad.h"
#include "Meta/LevelProgress.h"
#include "core/SceneObject.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/UiText.h"

namespace quarvel {

namespace {
void Show(engine::SceneObject* object, bool shown) {
  if (object) object->SetActive(shown);
}
void Show(engine::Component* part, bool shown) {
  if (part) part->Owner().SetActive(shown);
}
}  // namespace

void EndLevelScreen::Deconstruct() {
  Show(CloseButton, false);
  Show(Ribbon, false);
  Show(Stars, false);
  Show(TimeLeft, false);
  Show(ContinueButton, false);
  Show(Booster_Choice, false);
  Show(retryButton, false);
  Show(keepPlayingButton, false);
  if (RibbonText) RibbonText->SetText("");
  if (TimeLeft_Text) TimeLeft_Text->SetText("");
  keepPlayingAction = nullptr;
  Owner().SetActive(false);
}

void EndLevelScreen::InitCommonParts() {
  Show(CloseButton, true);
  Show(Ribbon, true);
  Show(ContinueButton, true);
}

void EndLevelScreen::InitWinScreen(const std::string& timeString) {
  Deconstruct();
  Owner().SetActive(true);
  InitCommonParts();
  if (Ribbon) Ribbon->SetSprite(RibbonPositive);
  if (RibbonText) RibbonText->SetText(RibbonTextPositive);
  Show(Stars, true);
  Show(TimeLeft, true);
  if (TimeLeft_Text) TimeLeft_Text->SetText(timeString);
  BindContinue([] { LevelProgress::Play(LevelToLoad::index + 1); });
}

void EndLevelScreen::InitLoseScreen(std::function<void()> keepPlaying) {
  Deconstruct();
  Owner().SetActive(true);
  InitCommonParts();
  Show(ContinueButton, false);
  if (Ribbon) Ribbon->SetSprite(RibbonNegative);
  if (RibbonText) RibbonText->SetText(RibbonTextNegative);
  Show(retryButton, true);
  Show(keepPlayingButton, static_cast<bool>(keepPlaying));
  if (keepPlayingButton) {
    if (auto* button = keepPlayingButton->GetComponent<engine::Button>()) {
      button->Clicked().Clear();
      // Stays pressable: a continue refused for lack of coins can be tried again.
      if (keepPlaying) button->Clicked().Add(engine::Delegate<void()>::Lambda(keepPlaying));
    }
  }
  keepPlayingAction = std::move(keepPlaying);
}

void EndLevelScreen::BindContinue(std::function<void()> action) {
  if (!ContinueButton) return;
  auto* button = ContinueButton->Owner().GetComponent<engine::Button>();
  if (!button) return;
  button->SwitchOffSceneListeners();
  button->Clicked().Clear();
  button->Clicked().Add(
      engine::Delegate<void()>::Lambda([button = engine::Ref<engine::Button>(button), action = std::move(action)] {
        if (button) button->SetInteractable(false);
        if (action) action();
      }));
  button->SetInteractable(true);
}

}  // namespace quarvel
