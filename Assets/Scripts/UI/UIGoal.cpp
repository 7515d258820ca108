/*
 * Switches a badge between its count and its tick, and clears both before the badge goes back to
 * the pool.
 */
#include "UI/UIGoal.h"

#include <string>

#include "core/SceneObject.h"
#include "ui/Image.h"
#include "ui/UiText.h"

namespace quarvel {

void UIGoal::ShowTick(bool shown) {
  if (!achieved) return;
  engine::Color color = achieved->GetColor();
  // The colour is written only when the alpha has to change: hiding a tick at 0.4 writes 0, hiding
  // one already at 0 writes nothing.
  if (shown ? color.a < 1.0f : color.a != 0.0f) {
    color.a = shown ? 1.0f : 0.0f;
    achieved->SetColor(color);
  }
}

void UIGoal::SetValue(int value) {
  if (value <= 0) {
    if (counterText) counterText->SetText("");
    ShowTick(true);
  } else {
    ShowTick(false);
    if (counterText) counterText->SetText(std::to_string(value));
  }
}

void UIGoal::ResetAndReturn() {
  ShowTick(false);
  if (counterText) counterText->SetText("");
  GetTransform().SetLocalScale(engine::Vector3(1, 1, 1));
  // Comes last because it hands the object back to the pool.
  UIFlyingIcon::ResetAndReturn();
}

}  // namespace quarvel
