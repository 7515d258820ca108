/*
 * Looks up the cell's rectangle once, when the component is created.
 */
#include "UI/UIGoalsPadCell.h"

#include "core/SceneObject.h"
#include "ui/RectangleTransform.h"

namespace quarvel {

void UIGoalsPadCell::OnCreate() { rectTransform = engine::RectangleOf(Owner()); }

}  // namespace quarvel
