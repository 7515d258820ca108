/*
 * Finds the world-space area an object may show in by intersecting the rectangles of active masks
 * from its parent up to the root.
 */
#include "ui/Mask.h"

#include "core/SceneObject.h"
#include "ui/RectangleTransform.h"

namespace engine {

UiRect Mask::WorldClipRect() const {
  const RectangleTransform* rt = RectangleOf(Owner());
  // Without a rectangle transform this is a default UiRect, which still takes part in the
  // intersection.
  return rt ? rt->WorldRect() : UiRect{};
}

std::optional<UiRect> ClipRectOf(const SceneObject& object) {
  std::optional<UiRect> clip;
  for (const SceneObject* o = object.Parent(); o; o = o->Parent())
    for (const Mask* m : o->GetComponents<Mask>())
      if (m->IsActiveAndEnabled()) clip = clip ? clip->Intersect(m->WorldClipRect()) : m->WorldClipRect();
  return clip;
}

}  // namespace engine
