/*
 * Stretches its rectangle over the parent and insets top and bottom equally when the parent is
 * taller than the reference aspect allows.
 */
#include "UI/LevelHudBand.h"

#include "LevelEngine/BowlCameraFit.h"
#include "core/SceneObject.h"
#include "ui/RectangleTransform.h"

namespace quarvel {

void LevelHudBand::Fit() {
  engine::RectangleTransform* band = engine::RectangleOf(Owner());
  engine::SceneObject* parent = Owner().Parent();
  engine::RectangleTransform* frame = parent ? engine::RectangleOf(*parent) : nullptr;
  if (!band || !frame) return;
  const engine::Vector2 size = frame->Size();
  const float tallest = size.x / BowlCameraFit::ReferenceAspect;
  // With an aspect of 0.5, a 1000 by 2200 frame gives tallest 2000 and trims 100 at each end; a
  // shorter frame trims nothing.
  const float trim = size.y > tallest ? (size.y - tallest) * 0.5f : 0.0f;
  band->SetAnchors({0, 0}, {1, 1});
  band->SetOffsets({0, trim}, {0, -trim});
}

}  // namespace quarvel
