/*
 * Copies the height of its own rectangle into the shared flying-icon speed; without a rectangle
 * the speed keeps its earlier value.
 */
#include "UI/UI.h"

#include "Animation/AnimationSettings.h"
#include "core/SceneObject.h"
#include "ui/RectangleTransform.h"

namespace quarvel {

void UI::OnFirstFrame() {
  if (auto* rect = engine::RectangleOf(Owner())) AnimationSettings::FlyingIconSpeed = rect->Size().y;
}

}  // namespace quarvel
