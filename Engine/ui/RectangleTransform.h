#pragma once
// The transform of a UI scene object: a rectangle placed inside its parent's rectangle.
//
// Layout rules (canvas units, y up), all derived in Apply(), the one recompute path:
//   anchor box   = parent.min + anchorMin × parent.size  ..  parent.min + anchorMax × parent.size
//   size         = anchor box size + sizeDelta
//   local pivot  = anchor box min + pivot × anchor box size + anchoredPosition
//   rect         = (−pivot × size, size), relative to the object's own pivot
//   offsetMin    = anchoredPosition − sizeDelta × pivot
//   offsetMax    = anchoredPosition + sizeDelta × (1 − pivot)
// The inherited local position is the pivot's place in the parent's space; moving it (a tween,
// SetPosition, re-parenting that keeps the world position) moves the anchored position with it.
// Re-parenting without keeping the world position keeps the anchored values, so the rectangle
// takes the new parent's space. A parent that is not a rectangle counts as a zero-size rectangle
// at its origin.
//
// Setters return early when nothing changes. A change of size or pivot re-derives the children
// (their anchors depend on this rectangle); a move alone does not, since children are placed
// relative to this object's pivot.
#include <array>

#include "core/Math.h"
#include "core/Transform.h"
#include "ui/UiRect.h"

namespace engine {

class RectangleTransform final : public Transform {
 public:
  explicit RectangleTransform(SceneObject& owner);

  Vector2 AnchorMin() const { return anchorMin_; }
  Vector2 AnchorMax() const { return anchorMax_; }
  void SetAnchorMin(Vector2 anchor);
  void SetAnchorMax(Vector2 anchor);
  void SetAnchors(Vector2 min, Vector2 max);
  // Both anchor corners at one point.
  void SetAnchor(Vector2 point) { SetAnchors(point, point); }

  Vector2 Pivot() const { return pivot_; }
  void SetPivot(Vector2 pivot);

  Vector2 AnchoredPosition() const { return anchoredPosition_; }
  void SetAnchoredPosition(Vector2 position);

  Vector2 SizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vector2 sizeDelta);
  // Sets the size with the current anchors (the size delta that gives it).
  void SetSize(Vector2 size);
  void SetWidth(float width);
  void SetHeight(float height);

  Vector2 OffsetMin() const { return anchoredPosition_ - sizeDelta_ * pivot_; }
  Vector2 OffsetMax() const { return anchoredPosition_ + sizeDelta_ * (Vector2(1) - pivot_); }
  void SetOffsetMin(Vector2 offset);
  void SetOffsetMax(Vector2 offset);
  void SetOffsets(Vector2 min, Vector2 max);

  // The rectangle in the object's own space (its pivot at the origin).
  const UiRect& Rect() const { return rect_; }
  Vector2 Size() const { return rect_.Size(); }

  // The parent's rectangle transform, or null.
  RectangleTransform* ParentRectangle() const;

  // Corners in world space: bottom-left, top-left, top-right, bottom-right. Under a screen
  // overlay canvas world space is screen pixels from the bottom-left corner.
  std::array<Vector3, 4> WorldCorners() const;
  // The bounding rectangle of the world corners, x and y only.
  UiRect WorldRect() const;
  // Where the rectangle's centre is in world space (screen pixels under a screen canvas).
  Vector2 WorldCenter() const;
  // Whether a world (screen) point falls inside the rectangle, rotation and scale included.
  bool ContainsWorldPoint(Vector2 point) const;
  // A world point in the rectangle's own space.
  Vector2 WorldToLocalPoint(Vector2 point) const;

  // Re-derives this rectangle and its children from the anchored values. Layout changes go
  // through here already; this is for a parent whose size changed outside any setter.
  void Recompute() { Apply(); }

 protected:
  void OnParentChanged() override;
  void OnLocalChanged() override;

 private:
  UiRect ParentRect() const;
  Vector2 AnchorReference(const UiRect& parent) const;
  void Apply();

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 anchoredPosition_{0, 0};
  Vector2 sizeDelta_{100, 100};
  UiRect rect_{-50, -50, 100, 100};
};

// The rectangle transform of a scene object, or null when it has a plain transform.
RectangleTransform* RectangleOf(const SceneObject& object);

}  // namespace engine
