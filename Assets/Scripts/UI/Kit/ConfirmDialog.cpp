/*
 * Builds a two-button question on a modal: one button closes it, the other runs the caller's
 * action. The modal is returned because leaving does not close it here; that is up to the caller's
 * action.
 */
#include "UI/Kit/ConfirmDialog.h"

#include <utility>

#include "UI/Kit/UiKit.h"
#include "UI/Kit/UiModal.h"
#include "UI/Kit/UiSkin.h"
#include "core/Object.h"
#include "core/SceneObject.h"
#include "ui/Button.h"
#include "ui/RectangleTransform.h"
#include "ui/UiText.h"

namespace quarvel {

namespace {

void StyleLabel(engine::Button& button, const UiSkin& skin) {
  engine::UiText& label = *UiKit::LabelOf(button);
  UiKit::AutoSize(label, skin.sizeCaption, skin.sizeBody + 4);
  label.SetMargins({22, 6, 22, 20});
}

}  // namespace

UiModal& ConfirmDialog::Open(engine::RectangleTransform& canvas, const std::string& title, const std::string& message,
                             const std::string& leaveLabel, std::function<void()> onLeave) {
  const auto skin = UiSkin::Get();
  UiModal& modal = UiModal::Open(canvas, title, {880, 760});
  auto& text = UiKit::Text(modal.Content(), "Message", message, skin->sizeBody, false);
  text.SetWordWrapping(true);
  UiKit::Place(text.Rectangle(), {0.5f, 1}, {0, -130}, {760, 200});

  auto& keep =
      UiKit::PrimaryButton(modal.Content(), "KeepPlayingButton", KeepLabel, [m = engine::Ref<UiModal>(&modal)] {
        if (m) m->Close();
      });
  // With centred pivots the 376-wide buttons span -380 to -4 and 4 to 380, leaving a gap of 8 and
  // matching the message's 760 width.
  UiKit::Place(*engine::RectangleOf(keep.Owner()), {0.5f, 0}, {-192, 110}, {376, 180});
  StyleLabel(keep, *skin);
  auto& leave = UiKit::PanelButton(modal.Content(), "QuitButton", leaveLabel, std::move(onLeave));
  UiKit::Place(*engine::RectangleOf(leave.Owner()), {0.5f, 0}, {192, 110}, {376, 180});
  StyleLabel(leave, *skin);
  return modal;
}

}  // namespace quarvel
