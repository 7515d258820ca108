#include "ui/GridLayout.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "ui/Canvas.h"
#include "ui/UiObject.h"

namespace {
using namespace engine;

// The menu's level grid: 4 columns of 210 × 210 cells, 40 × 48 apart, padding top 24 and bottom
// 48, aligned upper centre, in a content rectangle 1090 wide hanging from the top of its parent.
class GridLayoutTest : public quarvel::testing::EngineFixture {
 protected:
  GridLayoutTest() {
    content.SetAnchors({0, 1}, {1, 1});
    content.SetPivot({0.5f, 1});
    content.SetSizeDelta({-80, 0});
    grid.SetCellSize({210, 210});
    grid.SetSpacing({40, 48});
    grid.SetColumnCount(4);
    grid.SetAlignment(ChildAlignment::UpperCenter);
    grid.SetPadding({0, 0, 24, 48});
    grid.SetFitHeightToContent(true);
  }
  std::vector<RectangleTransform*> AddCells(int count) {
    std::vector<RectangleTransform*> cells;
    for (int i = 0; i < count; ++i) cells.push_back(&CreateUiRectangle("Cell", &content.Owner()));
    return cells;
  }
  Canvas& canvas = CreateScreenCanvas("Canvas");
  RectangleTransform& content = CreateUiRectangle("Content", &canvas.Owner());
  GridLayout& grid = content.Owner().AddComponent<GridLayout>();
};

TEST_F(GridLayoutTest, PlacesCellsRowByRowInsideThePadding) {
  auto cells = AddCells(69);
  grid.Rebuild();
  // 18 rows: 24 + 48 + 18 × 210 + 17 × 48.
  EXPECT_FLOAT_EQ(grid.PreferredHeight(), 4668);
  EXPECT_FLOAT_EQ(content.Size().y, 4668);
  EXPECT_FLOAT_EQ(content.Size().x, 1090);

  struct Case {
    const char* name;
    int index;
    Vector2 centreFromTopLeft;  // x right, y down, in content units
  } cases[] = {
      // The 960-wide block of cells is centred: (1090 − 960) / 2 = 65 from the left.
      {"first", 0, {65 + 105, 24 + 105}},
      {"end of first row", 3, {65 + 3 * 250 + 105, 24 + 105}},
      {"start of second row", 4, {65 + 105, 24 + 258 + 105}},
      {"last, alone in the last row", 68, {65 + 105, 24 + 17 * 258 + 105}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RectangleTransform& cell = *cells[static_cast<std::size_t>(c.index)];
    EXPECT_EQ(cell.Size(), Vector2(210, 210));
    EXPECT_EQ(cell.AnchorMin(), Vector2(0, 1));
    EXPECT_NEAR(cell.AnchoredPosition().x, c.centreFromTopLeft.x, 1e-3f);
    EXPECT_NEAR(cell.AnchoredPosition().y, -c.centreFromTopLeft.y, 1e-3f);
  }
}

TEST_F(GridLayoutTest, InactiveChildrenTakeNoCell) {
  auto cells = AddCells(5);
  cells[1]->Owner().SetActive(false);
  grid.Rebuild();
  EXPECT_FLOAT_EQ(grid.PreferredHeight(), 24 + 48 + 210);
  EXPECT_NEAR(cells[4]->AnchoredPosition().x, 65 + 3 * 250 + 105, 1e-3f);
}

TEST_F(GridLayoutTest, FewerChildrenThanColumnsAreCentredAsABlock) {
  auto cells = AddCells(2);
  grid.Rebuild();
  // Two cells: 460 wide, (1090 − 460) / 2 = 315 from the left.
  EXPECT_NEAR(cells[0]->AnchoredPosition().x, 315 + 105, 1e-3f);
  EXPECT_NEAR(cells[1]->AnchoredPosition().x, 315 + 250 + 105, 1e-3f);
}

TEST_F(GridLayoutTest, EmptyGridIsOnlyItsPadding) {
  grid.Rebuild();
  EXPECT_FLOAT_EQ(grid.PreferredHeight(), 72);
}

TEST_F(GridLayoutTest, FlexibleColumnsFitTheWidth) {
  grid.SetColumnCount(0);
  auto cells = AddCells(10);
  grid.Rebuild();
  // 1090 fits four 210 cells with 40 between them (960) but not five (1210).
  EXPECT_NEAR(cells[4]->AnchoredPosition().y, -(24 + 258 + 105), 1e-3f);
}

}  // namespace
