/*
 * Arranges an object's active rectangle children in cells by writing their anchors, size and
 * anchored position. A grid enters a shared list when activated and leaves it when deactivated or
 * destroyed; the layout pass sorts a copy of that list by depth and rebuilds each entry. A rebuild
 * counts the children, sets the grid's own height if asked, and only then reads its size to find
 * the alignment offsets.
 */
#include "ui/GridLayout.h"

#include <algorithm>
#include <cmath>

#include "core/SceneObject.h"
#include "ui/RectangleTransform.h"

namespace engine {
namespace {
std::vector<GridLayout*>& Active() {
  static std::vector<GridLayout*> all;
  return all;
}

// Must count exactly the children that Rebuild places, or the rows and the alignment would be
// worked out for a different number of cells.
int LaidOutChildCount(const SceneObject& owner) {
  int n = 0;
  for (std::size_t i = 0; i < owner.ChildCount(); ++i) {
    const SceneObject& c = owner.Child(i);
    if (c.ActiveSelf() && RectangleOf(c)) ++n;
  }
  return n;
}

RectangleTransform& OwnRectangle(SceneObject& owner) {
  if (RectangleTransform* rt = RectangleOf(owner)) return *rt;
  return owner.ReplaceTransform<RectangleTransform>();
}
}  // namespace

GridLayout::~GridLayout() { OnDeactivated(); }

int GridLayout::Columns(int childCount) const {
  if (columnCount_ > 0) return columnCount_;
  const RectangleTransform* rt = RectangleOf(Owner());
  const float width = (rt ? rt->Size().x : 0) - padding_.left - padding_.right;
  const float step = cellSize_.x + spacing_.x;
  // N columns take N cells but N - 1 gaps, so one extra spacing makes the division even: width
  // 320, cell 100 and spacing 10 give 330 / 110 = 3. The 0.001 keeps rounding from losing a column
  // that fits exactly.
  const int fit = step > 0 ? static_cast<int>(std::floor((width + spacing_.x + 0.001f) / step)) : childCount;
  // Callers divide by the result, so it must not reach zero, even when the padding exceeds the
  // width.
  return std::max(1, fit);
}

float GridLayout::PreferredWidth() const {
  const int n = LaidOutChildCount(Owner());
  const int cols = std::min(Columns(n), std::max(n, 1));
  const int used = n == 0 ? 0 : cols;
  return padding_.left + padding_.right + used * cellSize_.x + std::max(used - 1, 0) * spacing_.x;
}

float GridLayout::PreferredHeight() const {
  const int n = LaidOutChildCount(Owner());
  const int cols = Columns(n);
  // Rounds up: 7 children in 3 columns give 9 / 3 = 3 rows, and no children give 0.
  const int rows = (n + cols - 1) / cols;
  return padding_.top + padding_.bottom + rows * cellSize_.y + std::max(rows - 1, 0) * spacing_.y;
}

void GridLayout::Rebuild() {
  SceneObject& owner = Owner();
  RectangleTransform& rt = OwnRectangle(owner);
  const int n = LaidOutChildCount(owner);
  // Comes before the size is read below, so a fitted grid has no spare height to align in. An
  // empty grid still shrinks to its padding.
  if (fitHeight_) rt.SetHeight(PreferredHeight());
  if (n == 0) return;

  const int cols = Columns(n);
  const int usedCols = std::min(cols, n);
  const int rows = (n + cols - 1) / cols;
  const Vector2 required{usedCols * cellSize_.x + (usedCols - 1) * spacing_.x,
                         rows * cellSize_.y + (rows - 1) * spacing_.y};
  const Vector2 available{rt.Size().x - padding_.left - padding_.right, rt.Size().y - padding_.top - padding_.bottom};
  // The enum runs three to a row: MiddleRight is 5, so 5 % 3 = 2 gives 1.0 across and 5 / 3 = 1
  // gives 0.5 down.
  const int a = static_cast<int>(alignment_);
  const float alignX = static_cast<float>(a % 3) * 0.5f;  // left, centre, right
  const float alignY = static_cast<float>(a / 3) * 0.5f;  // upper, middle, lower
  // When the block is larger than the padded area the difference is negative, and a centred block
  // overflows both sides equally.
  const float startX = padding_.left + (available.x - required.x) * alignX;
  const float startY = padding_.top + (available.y - required.y) * alignY;  // down from the top

  int index = 0;
  for (std::size_t i = 0; i < owner.ChildCount(); ++i) {
    SceneObject& child = owner.Child(i);
    RectangleTransform* c = RectangleOf(child);
    if (!child.ActiveSelf() || !c) continue;
    const int col = index % cols;
    const int row = index / cols;
    ++index;
    const float x = startX + static_cast<float>(col) * (cellSize_.x + spacing_.x);
    const float y = startY + static_cast<float>(row) * (cellSize_.y + spacing_.y);
    c->SetAnchors({0, 1}, {0, 1});
    c->SetSizeDelta(cellSize_);
    const Vector2 pivot = c->Pivot();
    // y counts down from the top while anchored positions go up, hence the minus. A 100 × 100 cell
    // at 0, 0 with a centre pivot lands at (50, -50).
    c->SetAnchoredPosition({x + cellSize_.x * pivot.x, -(y + cellSize_.y * (1 - pivot.y))});
  }
}

void GridLayout::OnActivated() { Active().push_back(this); }

void GridLayout::OnDeactivated() {
  auto& all = Active();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void RebuildGridLayouts() {
  std::vector<GridLayout*> all = Active();
  // Outer grids first, so that an inner grid sees its final cell size.
  auto depth = [](const GridLayout* g) {
    int d = 0;
    for (const SceneObject* o = g->Owner().Parent(); o; o = o->Parent()) ++d;
    return d;
  };
  // Grids at equal depth keep their order of activation.
  std::stable_sort(all.begin(), all.end(),
                   [&](const GridLayout* x, const GridLayout* y) { return depth(x) < depth(y); });
  for (GridLayout* g : all) g->Rebuild();
}

}  // namespace engine
