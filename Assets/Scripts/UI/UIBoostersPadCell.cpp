/*
 * Fills one pad button and keeps its label and icon dimming in step with the count, all through
 * SetCount.
 */
#include "UI/UIBoostersPadCell.h"

#include <string>

#include "UI/Kit/UiKit.h"
#include "UI/Kit/UiSkin.h"
#include "core/SceneObject.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/RectangleTransform.h"
#include "ui/UiText.h"

namespace quarvel {

// May be called again on the same cell: it replaces the icon and the callback and shows a cell
// that was hidden.
void UIBoostersPadCell::Build(std::shared_ptr<const engine::Sprite> icon, int count,
                              std::function<void(UIBoostersPadCell&)> callback) {
  Owner().SetActive(true);
  if (Icon) Icon->SetSprite(std::move(icon));
  if (Button) Button->SetInteractable(true);
  ClickCallback = std::move(callback);
  SetCount(count);
}

void UIBoostersPadCell::SetCount(int value) {
  // A negative count is stored as zero, so −2 shows "+" and dims the icon.
  counter = value < 0 ? 0 : value;
  // The label is made once, on the first count, beside the scene's counter element under the same
  // parent. Without that element or its parent no label is made, and only the icon shows the
  // state.
  if (!counterLabel && CounterText && CounterText->Parent()) {
    const auto skin = UiSkin::Get();
    counterLabel =
        &UiKit::Text(*engine::RectangleOf(*CounterText->Parent()), "CounterLabel", "", skin->sizeCaption, true);
    UiKit::Stretch(counterLabel->Rectangle());
    UiKit::AutoSize(*counterLabel, 24, skin->sizeCaption);
    counterLabel->SetMargins({4, 0, 4, 6});
  }
  if (CounterText) CounterText->SetActive(false);
  if (counterLabel) counterLabel->SetText(counter == 0 ? "+" : std::to_string(counter));
  if (Icon) Icon->SetColor({1, 1, 1, counter == 0 ? EmptyIconAlpha : 1.0f});
}

void UIBoostersPadCell::OnClick() {
  if (ClickCallback) ClickCallback(*this);
}

}  // namespace quarvel
