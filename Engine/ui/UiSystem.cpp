#include "ui/UiSystem.h"

#include <vector>

#include "core/SceneObject.h"
#include "ui/Canvas.h"
#include "ui/Graphic.h"
#include "ui/GridLayout.h"
#include "ui/GroupFader.h"
#include "ui/Mask.h"
#include "ui/SafeArea.h"
#include "ui/ScrollView.h"

namespace engine {
namespace {
Graphic* HitIn(const SceneObject& node, Vector2 point, bool tapsAllowed) {
  if (!node.ActiveSelf()) return nullptr;
  bool allowed = tapsAllowed;
  bool clipped = false;
  const RectangleTransform* rt = RectangleOf(node);
  for (const auto* g : node.GetComponents<GroupFader>())
    if (g->IsActiveAndEnabled()) allowed = (g->IgnoreParentGroups() || allowed) && g->BlocksTaps();
  for (const auto* m : node.GetComponents<Mask>())
    if (m->IsActiveAndEnabled() && (!rt || !rt->ContainsWorldPoint(point))) clipped = true;
  if (!clipped)
    for (std::size_t i = node.ChildCount(); i-- > 0;)
      if (Graphic* hit = HitIn(node.Child(i), point, allowed)) return hit;
  if (!allowed || !rt) return nullptr;
  const auto graphics = node.GetComponents<Graphic>();
  for (auto it = graphics.rbegin(); it != graphics.rend(); ++it)
    if ((*it)->TapTarget() && (*it)->IsActiveAndEnabled() && rt->ContainsWorldPoint(point)) return *it;
  return nullptr;
}

// Faders above the canvas count too (a canvas under a faded plain object).
bool TapsAllowedAbove(const SceneObject& canvasObject) {
  const SceneObject* parent = canvasObject.Parent();
  return !parent || GroupsAllowTaps(*parent);
}
}  // namespace

void UpdateUiLayout() {
  for (Canvas* c : Canvas::RootCanvasesInOrder()) c->Refresh();
  RefreshSafeAreas();
  RebuildGridLayouts();
  ClampScrollViews();
}

Graphic* HitTestUi(Vector2 screenPoint) {
  const std::vector<Canvas*> canvases = Canvas::RootCanvasesInOrder();
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    const SceneObject& root = (*it)->Owner();
    if (Graphic* hit = HitIn(root, screenPoint, TapsAllowedAbove(root))) return hit;
  }
  return nullptr;
}

}  // namespace engine
