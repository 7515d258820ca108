/*
 * Moves a content rectangle by its anchored position, then pulls it back to the viewport's edges.
 * Wheel and Drag turn their input into canvas units and pass it to ScrollBy, which ends in Clamp;
 * ClampScrollViews runs the same Clamp over the active views. Clamp measures in world space, so
 * its shift is divided by the parent's scale before it is applied.
 */
#include "ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "core/SceneObject.h"
#include "ui/RectangleTransform.h"

namespace engine {
namespace {
std::vector<ScrollView*>& Active() {
  static std::vector<ScrollView*> all;
  return all;
}

// The shift along one axis that closes a gap between the content [lo, hi] and the view [vlo, vhi].
// alignHigh: content that fits goes to the high end (the top for the vertical axis).
float ClampOffset(float lo, float hi, float vlo, float vhi, bool alignHigh) {
  // Content 0 to 50 in a view 0 to 100 shifts by 50 when aligned high, by 0 otherwise.
  if (hi - lo <= vhi - vlo) return alignHigh ? vhi - hi : vlo - lo;
  // Content longer than the view can leave a gap at one end at most, so the order of these tests
  // doesn't matter. Content -120 to 80 in a view 0 to 100 shifts by 20.
  if (hi < vhi) return vhi - hi;
  if (lo > vlo) return vlo - lo;
  return 0;
}
}  // namespace

// Leaves the list even if still active, so no dangling pointer remains; removing an absent entry
// does nothing.
ScrollView::~ScrollView() { OnDeactivated(); }

RectangleTransform* ScrollView::Viewport() const {
  if (SceneObject* v = viewport_.Get()) return RectangleOf(*v);
  return RectangleOf(Owner());
}

void ScrollView::SetViewport(RectangleTransform* viewport) { viewport_ = viewport ? &viewport->Owner() : nullptr; }

RectangleTransform* ScrollView::Content() const {
  SceneObject* c = content_.Get();
  return c ? RectangleOf(*c) : nullptr;
}

void ScrollView::SetContent(RectangleTransform* content) { content_ = content ? &content->Owner() : nullptr; }

void ScrollView::ScrollBy(Vector2 delta) {
  RectangleTransform* content = Content();
  if (!content) return;
  if (!horizontal_) delta.x = 0;
  if (!vertical_) delta.y = 0;
  content->SetAnchoredPosition(content->AnchoredPosition() + delta);
  Clamp();
}

void ScrollView::Drag(Vector2 screenDelta) {
  const RectangleTransform* content = Content();
  if (!content) return;
  const Transform* parent = content->Parent();
  const Vector3 scale = parent ? parent->LossyScale() : Vector3(1);
  if (scale.x == 0 || scale.y == 0) return;
  ScrollBy({screenDelta.x / scale.x, screenDelta.y / scale.y});
}

void ScrollView::Wheel(float notches) {
  // Horizontal-only views take the wheel along x, as desktop lists do.
  const float amount = -notches * sensitivity_;
  // With sensitivity 20, one notch up moves the content down by 20, or right by 20 in a
  // horizontal-only view, revealing its start.
  ScrollBy(vertical_ ? Vector2(0, amount) : Vector2(-amount, 0));
}

void ScrollView::Clamp() {
  RectangleTransform* content = Content();
  const RectangleTransform* viewport = Viewport();
  if (!content || !viewport) return;
  const UiRect c = content->WorldRect();
  const UiRect v = viewport->WorldRect();
  Vector2 shift{0, 0};
  if (horizontal_) shift.x = ClampOffset(c.x, c.x + c.width, v.x, v.x + v.width, false);
  if (vertical_) shift.y = ClampOffset(c.y, c.y + c.height, v.y, v.y + v.height, true);
  // Rounding residue below this tolerance is ignored, so resting content isn't rewritten on every
  // pass.
  if (std::abs(shift.x) < 1e-4f && std::abs(shift.y) < 1e-4f) return;
  const Transform* parent = content->Parent();
  const Vector3 scale = parent ? parent->LossyScale() : Vector3(1);
  if (scale.x == 0 || scale.y == 0) return;
  // A world gap of 30 under a parent scale of 2 moves the content by 15.
  content->SetAnchoredPosition(content->AnchoredPosition() + Vector2(shift.x / scale.x, shift.y / scale.y));
}

void ScrollView::OnActivated() { Active().push_back(this); }

void ScrollView::OnDeactivated() {
  auto& all = Active();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void ClampScrollViews() {
  const std::vector<ScrollView*> all = Active();
  for (ScrollView* s : all) s->Clamp();
}

}  // namespace engine
