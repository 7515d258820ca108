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
bool Contains(const RectangleTransform& rt, const Matrix4& world, Vector2 point) {
  // The UI lies in the z = 0 plane of its own space; solve for the local point whose world x, y
  // match the pressed point.
  const glm::mat2 linear{Vector2(world[0]), Vector2(world[1])};
  if (glm::determinant(linear) == 0.0f) return false;
  return rt.Rect().Contains(glm::inverse(linear) * (point - Vector2(world[3])));
}

// The world matrix comes down the walk, so each node costs one matrix product, not a walk up.
// One fader, mask and graphic per object is the rule the UI builders keep.
Graphic* HitIn(const SceneObject& node, const Matrix4& parentWorld, Vector2 point, bool tapsAllowed) {
  if (!node.ActiveSelf()) return nullptr;
  const RectangleTransform* rt = RectangleOf(node);
  const Matrix4 world = parentWorld * node.GetTransform().LocalMatrix();
  bool allowed = tapsAllowed;
  if (const auto* g = node.GetComponent<GroupFader>(); g && g->IsActiveAndEnabled())
    allowed = (g->IgnoreParentGroups() || allowed) && g->BlocksTaps();
  bool clipped = false;
  if (const auto* m = node.GetComponent<Mask>(); m && m->IsActiveAndEnabled())
    clipped = !rt || !Contains(*rt, world, point);
  if (!clipped)
    for (std::size_t i = node.ChildCount(); i-- > 0;)
      if (Graphic* hit = HitIn(node.Child(i), world, point, allowed)) return hit;
  if (!allowed || !rt) return nullptr;
  Graphic* graphic = node.GetComponent<Graphic>();
  if (graphic && graphic->TapTarget() && graphic->IsActiveAndEnabled() && Contains(*rt, world, point)) return graphic;
  return nullptr;
}

void CollectDrawn(const SceneObject& node, std::vector<Graphic*>& out) {
  if (!node.ActiveSelf()) return;
  for (Graphic* g : node.GetComponents<Graphic>())
    if (g->IsActiveAndEnabled()) out.push_back(g);
  for (std::size_t i = 0; i < node.ChildCount(); ++i) CollectDrawn(node.Child(i), out);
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
    const Matrix4 parentWorld = root.Parent() ? root.Parent()->GetTransform().LocalToWorld() : Matrix4(1.0f);
    if (Graphic* hit = HitIn(root, parentWorld, screenPoint, TapsAllowedAbove(root))) return hit;
  }
  return nullptr;
}

std::vector<Graphic*> GraphicsInDrawOrder() {
  std::vector<Graphic*> out;
  for (Canvas* c : Canvas::RootCanvasesInOrder()) CollectDrawn(c->Owner(), out);
  return out;
}

}  // namespace engine
