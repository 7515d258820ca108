#include "ui/Canvas.h"

#include <algorithm>

#include "core/SceneObject.h"
#include "core/Screen.h"
#include "ui/CanvasScaler.h"

namespace engine {
namespace {
// Only the canvases active now, which belong to the current runtime: each leaves the list when it
// is deactivated or destroyed, so none outlives its runtime here.
std::vector<Canvas*>& Active() {
  static std::vector<Canvas*> canvases;
  return canvases;
}
long& NextSerial() {
  static long serial = 0;
  return serial;
}
}  // namespace

void Canvas::SetSortingOrder(int order) { sortingOrder_ = order; }

bool Canvas::IsRootCanvas() const {
  for (const SceneObject* p = Owner().Parent(); p; p = p->Parent())
    if (p->GetComponent<Canvas>()) return false;
  return true;
}

RectangleTransform& Canvas::Rectangle() const {
  if (RectangleTransform* rt = RectangleOf(Owner())) return *rt;
  return Owner().ReplaceTransform<RectangleTransform>();
}

void Canvas::Refresh() {
  RectangleTransform& rt = Rectangle();
  // A nested canvas gets its rectangle too, but its placement is left alone.
  if (!IsRootCanvas()) return;
  const auto width = static_cast<float>(Screen::Width());
  const auto height = static_cast<float>(Screen::Height());
  const CanvasScaler* scaler = Owner().GetComponent<CanvasScaler>();
  const float scale = scaler && scaler->Enabled() ? scaler->ScaleFactorFor(width, height) : 1.0f;
  scaleFactor_ = scale;
  if (rt.LocalScale() != Vector3(scale)) rt.SetLocalScale(Vector3(scale));
  if (rt.LocalRotation() != IdentityRotation()) rt.SetLocalRotation(IdentityRotation());
  rt.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rt.SetPivot({0.5f, 0.5f});
  // Size times scale gives the screen back: at 1920 by 1080 and scale 1.5 the size is 1280 by 720.
  rt.SetSizeDelta({width / scale, height / scale});
  // The canvas's parent (if any) is not a rectangle, so its anchor reference is the parent's
  // origin; undo the parent's placement so that the canvas still covers the screen.
  const SceneObject* parent = Owner().Parent();
  const Vector3 centre(width * 0.5f, height * 0.5f, 0);
  const Vector3 local = parent ? parent->GetTransform().InverseTransformPoint(centre) : centre;
  rt.SetAnchoredPosition(Vector2(local));
}

void Canvas::OnActivated() {
  // A canvas switched off and on again gets a higher serial, so it then sorts after the others of
  // its sorting order.
  activationSerial_ = ++NextSerial();
  Active().push_back(this);
  Refresh();
}

// The list holds bare pointers, so a canvas destroyed while active must take itself out; a second
// removal finds nothing.
Canvas::~Canvas() { OnDeactivated(); }

void Canvas::OnDeactivated() {
  auto& all = Active();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

std::vector<Canvas*> Canvas::RootCanvasesInOrder() {
  std::vector<Canvas*> roots;
  for (Canvas* c : Active())
    if (c->IsRootCanvas()) roots.push_back(c);
  std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
    if (a->sortingOrder_ != b->sortingOrder_) return a->sortingOrder_ < b->sortingOrder_;
    return a->activationSerial_ < b->activationSerial_;
  });
  return roots;
}

Canvas* Canvas::Of(const SceneObject& object) { return object.GetComponentInParent<Canvas>(); }

}  // namespace engine
