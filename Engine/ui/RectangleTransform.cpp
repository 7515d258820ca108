/*
 * Derives a UI object's local position and rectangle from its anchors, pivot, anchored position,
 * size delta and parent rectangle. Setters store new inputs and call Apply, which passes a changed
 * rectangle on down to the children. A local position changed from outside goes the other way and
 * is solved back into the anchored position. The world queries carry corners or points through the
 * local-to-world matrix.
 */
#include "ui/RectangleTransform.h"

#include <limits>

#include "core/SceneObject.h"

namespace engine {

RectangleTransform* RectangleOf(const SceneObject& object) {
  return dynamic_cast<RectangleTransform*>(&object.GetTransform());
}

RectangleTransform::RectangleTransform(SceneObject& owner) : Transform(owner) {
  // The object's current transform is still in place while this one is built, and its local
  // values are copied over afterwards; start from its position so that the copy agrees.
  const Vector3 local = owner.GetTransform().LocalPosition();
  // Stored first because Apply takes x and y from the anchored values but keeps the z it finds
  // here.
  StoreLocalPosition(local);
  anchoredPosition_ = Vector2(local) - AnchorReference(ParentRect());
  Apply();
}

RectangleTransform* RectangleTransform::ParentRectangle() const {
  SceneObject* parent = Owner().Parent();
  return parent ? RectangleOf(*parent) : nullptr;
}

UiRect RectangleTransform::ParentRect() const {
  const RectangleTransform* p = ParentRectangle();
  return p ? p->rect_ : UiRect{};
}

// The point that an anchored position of zero refers to. With equal anchors the box is a single
// point and the pivot drops out: anchors (0, 1) in a parent from (-100, -50) to (100, 50) give
// (-100, 50).
Vector2 RectangleTransform::AnchorReference(const UiRect& parent) const {
  const Vector2 boxMin = parent.Min() + anchorMin_ * parent.Size();
  const Vector2 boxMax = parent.Min() + anchorMax_ * parent.Size();
  return boxMin + pivot_ * (boxMax - boxMin);
}

void RectangleTransform::Apply() {
  const UiRect parent = ParentRect();
  // In a parent 200 wide, anchors 0 and 1 with a size delta of -20 give a width of 180.
  const Vector2 size = (anchorMax_ - anchorMin_) * parent.Size() + sizeDelta_;
  const Vector2 local = AnchorReference(parent) + anchoredPosition_;
  StoreLocalPosition(Vector3(local, LocalPosition().z));
  const UiRect rect{-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
  // The position is already stored, so a pure move takes effect and still spares the children.
  // This also ends the recursion at a child whose own rectangle stays the same.
  if (rect == rect_) return;
  rect_ = rect;
  const SceneObject& owner = Owner();
  for (std::size_t i = 0; i < owner.ChildCount(); ++i)
    if (RectangleTransform* child = RectangleOf(owner.Child(i))) child->Apply();
}

void RectangleTransform::OnParentChanged() { Apply(); }

// The inverse of the position step in Apply. Without it the next Apply would put the object back
// at its old anchored place. Size and pivot are untouched, so nothing needs deriving again.
void RectangleTransform::OnLocalChanged() {
  anchoredPosition_ = Vector2(LocalPosition()) - AnchorReference(ParentRect());
}

void RectangleTransform::SetAnchorMin(Vector2 anchor) { SetAnchors(anchor, anchorMax_); }
void RectangleTransform::SetAnchorMax(Vector2 anchor) { SetAnchors(anchorMin_, anchor); }

// The size delta and anchored position are kept, so the rectangle itself may move or resize: 100
// wide at equal anchors becomes 300 when stretched from 0 to 1 across a parent of 200.
void RectangleTransform::SetAnchors(Vector2 min, Vector2 max) {
  if (min == anchorMin_ && max == anchorMax_) return;
  anchorMin_ = min;
  anchorMax_ = max;
  Apply();
}

// The anchored position stays, so with equal anchors the rectangle shifts around a fixed point:
// going from 0.5 to 0 moves a width of 100 right by 50.
void RectangleTransform::SetPivot(Vector2 pivot) {
  if (pivot == pivot_) return;
  pivot_ = pivot;
  Apply();
}

void RectangleTransform::SetAnchoredPosition(Vector2 position) {
  if (position == anchoredPosition_) return;
  anchoredPosition_ = position;
  Apply();
}

void RectangleTransform::SetSizeDelta(Vector2 sizeDelta) {
  if (sizeDelta == sizeDelta_) return;
  sizeDelta_ = sizeDelta;
  Apply();
}

// Solves Apply's size rule for the delta: a width of 150 between anchors 0 and 1 in a parent of
// 200 stores -50. With such anchors the size holds only until the parent's size changes.
void RectangleTransform::SetSize(Vector2 size) { SetSizeDelta(size - (anchorMax_ - anchorMin_) * ParentRect().Size()); }

void RectangleTransform::SetWidth(float width) { SetSize({width, rect_.height}); }
void RectangleTransform::SetHeight(float height) { SetSize({rect_.width, height}); }

void RectangleTransform::SetOffsets(Vector2 min, Vector2 max) {
  // offsetMax − offsetMin = sizeDelta; the anchored position is the pivot's share between them.
  const Vector2 sizeDelta = max - min;
  // Offsets of 10 and -10 with a pivot of 0.5 give a size delta of -20 and a position of 0.
  const Vector2 position = min + sizeDelta * pivot_;
  if (sizeDelta == sizeDelta_ && position == anchoredPosition_) return;
  sizeDelta_ = sizeDelta;
  anchoredPosition_ = position;
  Apply();
}

void RectangleTransform::SetOffsetMin(Vector2 offset) { SetOffsets(offset, OffsetMax()); }
void RectangleTransform::SetOffsetMax(Vector2 offset) { SetOffsets(OffsetMin(), offset); }

std::array<Vector3, 4> RectangleTransform::WorldCorners() const {
  const Matrix4 m = LocalToWorld();
  const Vector2 lo = rect_.Min();
  const Vector2 hi = rect_.Max();
  return {Vector3(m * Vector4(lo.x, lo.y, 0, 1)), Vector3(m * Vector4(lo.x, hi.y, 0, 1)),
          Vector3(m * Vector4(hi.x, hi.y, 0, 1)), Vector3(m * Vector4(hi.x, lo.y, 0, 1))};
}

// Under rotation this is larger than the rectangle: a square of 100 turned by 45 degrees has
// bounds of about 141.
UiRect RectangleTransform::WorldRect() const {
  const auto corners = WorldCorners();
  Vector2 lo(corners[0]), hi(corners[0]);
  for (const Vector3& c : corners) {
    lo = glm::min(lo, Vector2(c));
    hi = glm::max(hi, Vector2(c));
  }
  return UiRect::FromMinMax(lo, hi);
}

Vector2 RectangleTransform::WorldCenter() const {
  const Vector2 c = rect_.Center();
  return Vector2(LocalToWorld() * Vector4(c.x, c.y, 0, 1));
}

Vector2 RectangleTransform::WorldToLocalPoint(Vector2 point) const {
  // The UI lies in the z = 0 plane of its own space; a pressed screen point is projected along
  // the view axis, so solve for the local point whose world x, y match.
  const Matrix4 m = LocalToWorld();
  // Where the local x and y axes point in world x and y. The z column is left out because local z
  // is 0.
  const glm::mat2 linear{Vector2(m[0]), Vector2(m[1])};
  const Vector2 origin(m[3]);
  const float det = glm::determinant(linear);
  // The matrix has no inverse when an axis is scaled to zero or the rectangle is seen edge-on;
  // infinity lies beyond every finite rectangle.
  if (det == 0.0f) return {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
  return glm::inverse(linear) * (point - origin);
}

// Testing in local space follows the rotated shape itself, where WorldRect would also take in the
// empty corners of its bounds.
bool RectangleTransform::ContainsWorldPoint(Vector2 point) const { return rect_.Contains(WorldToLocalPoint(point)); }

}  // namespace engine
