#include "UI/UIFlyingIcon.h"

#include <algorithm>

#include "Util/ObjectPooler.h"
#include "core/SceneObject.h"

namespace quarvel {

void UIFlyingIcon::OnCreate() {
  rectTransform = engine::RectangleOf(Owner());
  GetTransform().SetLocalScale(engine::Vector3(1, 1, 1));
}

engine::RectangleTransform& UIFlyingIcon::Rect() {
  if (!rectTransform) rectTransform = engine::RectangleOf(Owner());
  if (!rectTransform) rectTransform = &Owner().ReplaceTransform<engine::RectangleTransform>();
  return *rectTransform;
}

void UIFlyingIcon::AssignSprite(const std::shared_ptr<const engine::Sprite>& sprite) {
  if (!sprite || !Icon) return;
  Icon->SetSprite(sprite);
  engine::RectangleTransform& box = Icon->Rectangle();
  const engine::Vector2 b = box.Size();
  const float w = sprite->width, h = sprite->height;
  if (w <= 0 || h <= 0) return;  // a sprite without pixels has no shape to fit
  // Fit inside the current box: a wide sprite keeps the width, a tall one the height.
  box.SetSize(w > h ? engine::Vector2(b.x, b.y * h / w) : engine::Vector2(b.x * w / h, b.y));
}

void UIFlyingIcon::ResetAndReturn() {
  if (Icon) {
    engine::RectangleTransform& box = Icon->Rectangle();
    const engine::Vector2 b = box.Size();
    const float side = std::max(b.x, b.y);
    box.SetSize(engine::Vector2(side, side));
    box.SetAnchoredPosition(engine::Vector2(0, 0));
    box.SetLocalScale(engine::Vector3(1, 1, 1));
  }
  Rect().SetAnchoredPosition(engine::Vector2(0, 0));
  ObjectPooler::Return(&Owner());
}

}  // namespace quarvel
