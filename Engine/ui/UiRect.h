#pragma once
// An axis-aligned rectangle in canvas units (or screen pixels), y up.
#include <algorithm>

#include "core/Math.h"

namespace engine {

struct UiRect {
  float x = 0, y = 0, width = 0, height = 0;  // x, y: the bottom-left corner

  static UiRect FromMinMax(Vector2 min, Vector2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }
  Vector2 Min() const { return {x, y}; }
  Vector2 Max() const { return {x + width, y + height}; }
  Vector2 Size() const { return {width, height}; }
  Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Edges count as inside, so a tap on the border line of two touching buttons picks one of them
  // by drawing order rather than neither.
  bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
  // The overlap of two rectangles; an empty overlap has zero size.
  UiRect Intersect(const UiRect& o) const {
    const Vector2 lo = glm::max(Min(), o.Min());
    const Vector2 hi = glm::max(lo, glm::min(Max(), o.Max()));
    return FromMinMax(lo, hi);
  }
  friend bool operator==(const UiRect&, const UiRect&) = default;
};

}  // namespace engine
