#pragma once
// A grid layout: places the active children of its object in cells, row by row.
//
// Cells are cellSize big with spacing between them, inside the padding. With a fixed column
// count the rows follow from the number of children; the block of cells is aligned inside the
// padded area by the child alignment. Children are anchored at the grid's top-left corner and
// keep their own pivot. With fitHeightToContent the grid's own height follows its preferred
// height: padding top + bottom + rows × cell height + (rows − 1) × spacing.
#include <vector>

#include "core/Component.h"
#include "core/Math.h"

namespace engine {

enum class ChildAlignment {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

struct LayoutPadding {
  float left = 0, right = 0, top = 0, bottom = 0;
  friend bool operator==(const LayoutPadding&, const LayoutPadding&) = default;
};

class GridLayout : public Component {
 public:
  ~GridLayout() override;

  Vector2 CellSize() const { return cellSize_; }
  void SetCellSize(Vector2 size) { cellSize_ = size; }
  Vector2 Spacing() const { return spacing_; }
  void SetSpacing(Vector2 spacing) { spacing_ = spacing; }
  // Columns per row; 0 fits as many as the width allows (at least one).
  int ColumnCount() const { return columnCount_; }
  void SetColumnCount(int columns) { columnCount_ = columns < 0 ? 0 : columns; }
  ChildAlignment Alignment() const { return alignment_; }
  void SetAlignment(ChildAlignment alignment) { alignment_ = alignment; }
  const LayoutPadding& Padding() const { return padding_; }
  void SetPadding(const LayoutPadding& padding) { padding_ = padding; }
  bool FitHeightToContent() const { return fitHeight_; }
  void SetFitHeightToContent(bool fit) { fitHeight_ = fit; }

  float PreferredWidth() const;
  float PreferredHeight() const;

  // Lays the children out now (the layout pass does this every frame).
  void Rebuild();

 protected:
  void OnActivated() override;
  void OnDeactivated() override;

 private:
  int Columns(int childCount) const;

  Vector2 cellSize_{100, 100};
  Vector2 spacing_{0, 0};
  int columnCount_ = 0;
  ChildAlignment alignment_ = ChildAlignment::UpperLeft;
  LayoutPadding padding_;
  bool fitHeight_ = false;
};

// Rebuilds every active grid layout, parents before children.
void RebuildGridLayouts();

}  // namespace engine
