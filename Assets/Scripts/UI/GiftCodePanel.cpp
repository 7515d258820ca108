/*
 * Opens the skin's gift-code prefab, attaches this component and connects its field and buttons to
 * GiftCodeService. A claim goes to the service, whose Finished event comes back to OnFinished.
 * Whether the controls are usable is not stored here: Refresh derives it from the service's state,
 * so it has to follow each change of that state.
 */
#include "UI/GiftCodePanel.h"

#include "UI/Kit/UiSkin.h"
#include "core/Log.h"
#include "core/SceneObject.h"
#include "core/Template.h"
#include "input/Input.h"
#include "ui/Button.h"
#include "ui/TextInputField.h"

namespace quarvel {

namespace {

engine::Ref<GiftCodePanel>& OpenPanel() {
  static engine::Ref<GiftCodePanel> open;
  return open;
}

bool Free() { return !GiftCodeService::Busy() || GiftCodeService::TimedOut(); }

}  // namespace

GiftCodePanel* GiftCodePanel::Current() { return OpenPanel().Get(); }

void GiftCodePanel::Open() {
  // The reference must read as empty once the panel is gone, or no further panel could be opened.
  if (OpenPanel()) return;
  const auto skin = UiSkin::Get();
  if (!skin || !skin->giftCodePanel) {
    engine::Log::Error("[GiftCode] panel prefab missing on UiSkin");
    return;
  }
  engine::SceneObject& instance = skin->giftCodePanel->Instantiate();
  OpenPanel() = &instance.AddComponent<GiftCodePanel>();
}

void GiftCodePanel::OnCreate() {
  engine::SceneObject* root = Owner().Find("OpenAnim");
  engine::SceneObject* field = root ? root->Find("RedeemCodePanel/Bg") : nullptr;
  engine::SceneObject* claimObject = root ? root->Find("ClaimBtn") : nullptr;
  engine::SceneObject* closeObject = root ? root->Find("CloseBtn") : nullptr;
  input = field ? field->GetComponent<engine::TextInputField>() : nullptr;
  claim = claimObject ? claimObject->GetComponent<engine::Button>() : nullptr;
  close = closeObject ? closeObject->GetComponent<engine::Button>() : nullptr;
  // The three controls are needed together, so a prefab lacking one is destroyed instead of shown
  // half working.
  if (!input || !claim || !close) {
    engine::Log::Error("[GiftCode] panel prefab missing on UiSkin");
    engine::SceneObject::Destroy(&Owner());
    return;
  }
  // The click handlers hold a checked reference instead of this, so a click arriving after the
  // panel is destroyed does nothing.
  const engine::Ref<GiftCodePanel> self(this);
  claim->Clicked().Add(engine::Delegate<void()>::Lambda([self] {
    if (self) self->OnClaim();
  }));
  close->Clicked().Add(engine::Delegate<void()>::Lambda([self] {
    if (self) self->Close();
  }));
  input->SetCharacterLimit(static_cast<int>(GiftCodeService::MaxLength));
  toastLane.emplace(ToastLaneOffset);
  finished = engine::ScopedSubscription<RedeemOutcome>(
      GiftCodeService::Finished(), engine::Event<RedeemOutcome>::Handler::Of<&GiftCodePanel::OnFinished>(this));
}

void GiftCodePanel::OnFirstFrame() {
  if (!input) return;
  // Open does not ask whether a redemption is pending, so a panel opened during one has to start
  // locked.
  Refresh();
  input->Select();
}

void GiftCodePanel::OnFrame() {
  if (engine::Input::BackKeyDown()) Close();
}

void GiftCodePanel::OnDestroyed() {
  finished.Reset();
  toastLane.reset();
  if (OpenPanel().Get() == this) OpenPanel() = nullptr;
}

void GiftCodePanel::Refresh() {
  const bool free = Free();
  input->SetInteractable(free);
  close->SetInteractable(free);
  claim->SetInteractable(!GiftCodeService::Busy());
}

void GiftCodePanel::OnClaim() {
  if (GiftCodeService::Busy()) return;
  // A refused code leaves the panel unlocked, and the field gets the focus back for a correction.
  if (GiftCodeService::Redeem(input->Text())) {
    Refresh();
  } else {
    Refocus();
  }
}

void GiftCodePanel::Refocus() {
  if (input->Interactable()) input->Select();
}

void GiftCodePanel::OnFinished(RedeemOutcome outcome) {
  // Must come first: Refocus selects the field only if it is interactable, which Refresh decides.
  Refresh();
  if (outcome == RedeemOutcome::Success) {
    input->SetText("");
    input->DeactivateInputField();
  } else {
    Refocus();
  }
}

void GiftCodePanel::Close() {
  // Does nothing while the panel is locked, which also covers the back key.
  if (Free()) engine::SceneObject::Destroy(&Owner());
}

}  // namespace quarvel
