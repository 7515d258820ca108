/*
 * Switches one set of scene parts between a win and a lose layout. Both openings first run
 * Deconstruct, which hides everything and drops the previous action, then activate the screen,
 * show the common parts and adjust what differs. The buttons persist between openings, so their
 * listeners are kept in members and swapped by Rebind. Opened is raised last, when handlers find
 * the screen complete.
 */
#include "UI/EndLevelScreen.h"

#include <fmt/format.h>

#include "LevelEngine/LevelProgress.h"
#include "LevelEngine/LevelToLoad.h"
#include "Meta/Economy.h"
#include "UI/Kit/UiKit.h"
#include "UI/Kit/UiSkin.h"
#include "core/SceneObject.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/RectangleTransform.h"
#include "ui/UiText.h"

namespace quarvel {

namespace {

const std::string KeepPlayingLabel = "Keep Playing +" + std::to_string(Economy::ContinueSeconds) + "s";

// Same anchors and pivot as `from`, placed at its anchored position + offset, at `size`.
void CopyPlacement(const engine::RectangleTransform& from, engine::RectangleTransform& to, engine::Vector2 size,
                   engine::Vector2 offset) {
  to.SetAnchors(from.AnchorMin(), from.AnchorMax());
  to.SetPivot(from.Pivot());
  to.SetAnchoredPosition(from.AnchoredPosition() + offset);
  to.SetSizeDelta(size);
}

void Show(engine::SceneObject* object, bool shown) {
  if (object) object->SetActive(shown);
}
// Switches the component's whole object, children included, not just the component. A part left
// unassigned is skipped.
void Show(engine::Component* part, bool shown) {
  if (part) part->Owner().SetActive(shown);
}

// The screen appears while the player may still be tapping the level under it.
void GuardTaps(engine::SceneObject* object) {
  if (auto* button = object ? object->GetComponent<engine::Button>() : nullptr)
    button->SetTapGuard(UiKit::TapGuardSeconds);
}
void GuardTaps(engine::Component* part) { GuardTaps(part ? &part->Owner() : nullptr); }

// Puts listener on the button in place of the one this screen bound there before (if any).
void Rebind(engine::Button& button, engine::Delegate<void()>& bound, engine::Delegate<void()> listener) {
  // The stored delegate is the only handle to the old listener, so it must be removed before it is
  // overwritten.
  button.Clicked().Remove(bound);
  bound = std::move(listener);
  button.Clicked().Add(bound);
}

}  // namespace

// Also clears the lose buttons left from an earlier loss, which is why both openings start here.
// Listeners stay on the hidden buttons until the next binding.
void EndLevelScreen::Deconstruct() {
  Show(CloseButton, false);
  Show(Ribbon, false);
  Show(Stars, false);
  Show(TimeLeft, false);
  Show(ContinueButton, false);
  Show(Booster_Choice, false);
  Show(Coins, false);
  Show(retryButton, false);
  Show(keepPlayingButton, false);
  if (RibbonText) RibbonText->SetText("");
  if (TimeLeft_Text) TimeLeft_Text->SetText("");
  keepPlayingAction = nullptr;
  toastLane.reset();
  Owner().SetActive(false);
}

void EndLevelScreen::InitCommonParts() {
  GuardTaps(CloseButton);
  GuardTaps(ContinueButton);
  Show(CloseButton, true);
  Show(Ribbon, true);
  Show(ContinueButton, true);
  toastLane.emplace(ToastLaneOffset);
}

void EndLevelScreen::InitWinScreen(const std::string& timeString) {
  Deconstruct();
  Owner().SetActive(true);
  InitCommonParts();
  if (Ribbon) Ribbon->SetSprite(RibbonPositive);
  if (RibbonText) RibbonText->SetText(RibbonTextPositive);
  Show(Stars, true);
  Show(TimeLeft, true);
  Show(Coins, true);
  if (TimeLeft_Text) TimeLeft_Text->SetText(timeString);
  // The index is read when the button is tapped, not now: if it is 4 at that moment, level 5 is
  // played.
  BindContinue([] { LevelProgress::Play(LevelToLoad::index + 1); });
  opened.Raise(true);
}

void EndLevelScreen::InitLoseScreen(std::function<void()> keepPlaying) {
  Deconstruct();
  Owner().SetActive(true);
  InitCommonParts();
  // The common parts have just shown it, but on a loss Retry takes its place.
  Show(ContinueButton, false);
  if (Ribbon) Ribbon->SetSprite(RibbonNegative);
  if (RibbonText) RibbonText->SetText(RibbonTextNegative);
  BuildLoseButtons();
  Show(retryButton, true);
  Show(keepPlayingButton, static_cast<bool>(keepPlaying));
  // The button is reused by later losses, so the listener has to be replaced each time or it would
  // run an earlier loss's action.
  if (keepPlayingButton) {
    if (auto* button = keepPlayingButton->GetComponent<engine::Button>()) {
      // Stays pressable: a continue refused for lack of coins can be tried again.
      Rebind(*button, keepPlayingClick,
             keepPlaying ? engine::Delegate<void()>::Lambda(keepPlaying) : engine::Delegate<void()>());
    }
  }
  // Moved last, because the visibility test and the binding above still read keepPlaying.
  keepPlayingAction = std::move(keepPlaying);
  opened.Raise(false);
}

void EndLevelScreen::BindContinue(std::function<void()> action) {
  if (!ContinueButton) return;
  auto* button = ContinueButton->Owner().GetComponent<engine::Button>();
  if (!button) return;
  button->SwitchOffSceneListeners();
  Rebind(*button, continueClick,
         engine::Delegate<void()>::Lambda([button = engine::Ref<engine::Button>(button), action = std::move(action)] {
           // Disabled before the action runs, so a second tap cannot start the next level twice.
           // The reference is tested because the button may have been destroyed.
           if (button) button->SetInteractable(false);
           if (action) action();
         }));
  // A tap in an earlier round left the button disabled, so each binding enables it again.
  button->SetInteractable(true);
}

void EndLevelScreen::BuildLoseButtons() {
  // An existing retry button means both are built. Without the continue button there is no
  // placement to copy, and the lose screen then has neither.
  if (retryButton || !ContinueButton) return;
  const auto skin = UiSkin::Get();
  auto& screen = *engine::RectangleOf(Owner());
  const auto& continueRect = ContinueButton->Rectangle();

  auto& retry = UiKit::PanelButton(screen, "RetryButton", "Retry", [] { LevelProgress::Play(LevelToLoad::index); });
  CopyPlacement(continueRect, *engine::RectangleOf(retry.Owner()), {560, 190}, {0, 0});
  retryButton = &retry.Owner();

  // Created without a click action, as InitLoseScreen binds the current one after every build or
  // reuse.
  auto& keep =
      UiKit::PrimaryButton(screen, "KeepPlayingButton", fmt::format("+{}s", Economy::ContinueSeconds), nullptr);
  auto& keepRect = *engine::RectangleOf(keep.Owner());
  // Raised by 300 to clear Retry: with a centred pivot this button spans 160 to 440 above the
  // shared position, and Retry ends at 95.
  CopyPlacement(continueRect, keepRect, {720, 280}, {0, 300});
  engine::UiText& label = *UiKit::LabelOf(keep);
  label.SetText(KeepPlayingLabel);
  UiKit::AutoSize(label, skin->sizeCaption, skin->sizeButton - 8);
  label.SetMargins({56, 30, 56, 120});
  auto& price = UiKit::Place(UiKit::Rect("Price", keepRect), {0.5f, 0}, {0, 92}, {240, 80});
  auto& coin = UiKit::Image(price, "Coin", skin->iconCoin, false);
  // The icon lies on top of the button and must not take the taps meant for it.
  coin.SetTapTarget(false);
  UiKit::Place(coin.Rectangle(), {0, 0.5f}, {36, 0}, {70, 70});
  auto& amount = UiKit::Text(price, "Amount", std::to_string(Economy::ContinueCost), skin->sizeBody, true);
  UiKit::Place(amount.Rectangle(), {1, 0.5f}, {-80, 4}, {150, 80});
  keepPlayingButton = &keep.Owner();
  // InitCommonParts ran before these two existed and guards only the scene's own buttons, so they
  // get their guard here.
  GuardTaps(retryButton);
  GuardTaps(keepPlayingButton);
}

}  // namespace quarvel
