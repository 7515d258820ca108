#include "ui/RectangleTransform.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "core/Screen.h"
#include "ui/Canvas.h"
#include "ui/UiObject.h"

namespace {
using namespace engine;

void ExpectRect(const UiRect& r, float x, float y, float w, float h) {
  EXPECT_NEAR(r.x, x, 1e-3f);
  EXPECT_NEAR(r.y, y, 1e-3f);
  EXPECT_NEAR(r.width, w, 1e-3f);
  EXPECT_NEAR(r.height, h, 1e-3f);
}

// The default screen (585 × 1266) is half the reference resolution, so a height-matched canvas is
// 1170 × 2532 units at 0.5 pixels per unit: canvas rectangles read back in units by doubling.
class RectangleTransformTest : public quarvel::testing::EngineFixture {
 protected:
  UiRect CanvasUnits(const RectangleTransform& rt) {
    const UiRect px = rt.WorldRect();
    return {px.x * 2, px.y * 2, px.width * 2, px.height * 2};
  }
  Canvas& canvas = CreateScreenCanvas("Canvas");
  SceneObject& root = canvas.Owner();
};

TEST_F(RectangleTransformTest, AnchorsAndOffsetsGiveTheGameRectangles) {
  struct Case {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, position, sizeDelta;
    UiRect expected;  // canvas units from the canvas's bottom-left corner
  } cases[] = {
      // A toast box hanging down from the top centre, its top edge 180 below the top.
      {"toast hanging from top centre", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -180}, {600, 200}, {285, 2152, 600, 200}},
      {"centred panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -40}, {880, 760}, {145, 846, 880, 760}},
      {"close button at top right", {1, 1}, {1, 1}, {0.5f, 0.5f}, {-24, -24}, {110, 114}, {1091, 2451, 110, 114}},
      {"bottom button row", {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {-370, 230}, {340, 170}, {45, 145, 340, 170}},
      {"stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 1170, 2532}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RectangleTransform& rt = CreateUiRectangle(c.name, &root);
    rt.SetAnchors(c.anchorMin, c.anchorMax);
    rt.SetPivot(c.pivot);
    rt.SetAnchoredPosition(c.position);
    rt.SetSizeDelta(c.sizeDelta);
    ExpectRect(CanvasUnits(rt), c.expected.x, c.expected.y, c.expected.width, c.expected.height);
  }
}

TEST_F(RectangleTransformTest, OffsetsInsetAStretchedRectangle) {
  // The level grid: the lower half, 40 in from the sides, from 350 above the bottom to 340 above
  // the middle; a modal's content area inside an 880 × 760 panel.
  RectangleTransform& grid = CreateUiRectangle("LevelGrid", &root);
  grid.SetAnchors({0, 0}, {1, 0.5f});
  grid.SetOffsets({40, 350}, {-40, 340});
  ExpectRect(CanvasUnits(grid), 40, 350, 1090, 1256);
  EXPECT_EQ(grid.OffsetMin(), Vector2(40, 350));
  EXPECT_EQ(grid.OffsetMax(), Vector2(-40, 340));

  RectangleTransform& panel = CreateUiRectangle("Panel", &root);
  panel.SetSizeDelta({880, 760});
  RectangleTransform& content = CreateUiRectangle("Content", &panel.Owner());
  content.SetAnchors({0, 0}, {1, 1});
  content.SetOffsets({56, 56}, {-56, -150});
  EXPECT_EQ(content.Size(), Vector2(768, 554));

  // Children follow a parent that is resized later.
  panel.SetSizeDelta({1000, 800});
  EXPECT_EQ(content.Size(), Vector2(888, 594));
}

TEST_F(RectangleTransformTest, ScreenResizeReachesEveryRectangle) {
  RectangleTransform& stretched = CreateUiRectangle("Full", &root);
  stretched.SetAnchors({0, 0}, {1, 1});
  stretched.SetSizeDelta({0, 0});
  Screen::SetSize(1080, 1920);
  canvas.Refresh();
  ExpectRect(stretched.WorldRect(), 0, 0, 1080, 1920);
}

TEST_F(RectangleTransformTest, MovingTheTransformMovesTheAnchoredPosition) {
  RectangleTransform& rt = CreateUiRectangle("Icon", &root);
  rt.SetAnchor({0, 0});
  rt.SetLocalPosition({100, 50, 0});  // relative to the canvas centre, as tweens move it
  EXPECT_EQ(rt.AnchoredPosition(), Vector2(100 + 585, 50 + 1266));
  rt.SetPosition({10, 20, 0});  // screen pixels
  EXPECT_NEAR(rt.AnchoredPosition().x, 20, 1e-3f);
  EXPECT_NEAR(rt.AnchoredPosition().y, 40, 1e-3f);
}

TEST_F(RectangleTransformTest, ReparentingKeepsOrDropsTheScreenPosition) {
  RectangleTransform& tray = CreateUiRectangle("Tray", &root);
  tray.SetAnchor({0.5f, 0});
  tray.SetAnchoredPosition({0, 300});
  tray.SetSizeDelta({1000, 200});
  RectangleTransform& icon = CreateUiRectangle("Icon", &root);
  icon.SetAnchoredPosition({-200, 400});
  icon.SetSizeDelta({120, 120});
  const Vector2 before = icon.WorldCenter();

  icon.Owner().SetParent(&tray.Owner(), true);
  EXPECT_NEAR(icon.WorldCenter().x, before.x, 1e-3f);
  EXPECT_NEAR(icon.WorldCenter().y, before.y, 1e-3f);
  // In the tray's frame: tray centre is at canvas (585, 300), the icon at (385, 1666).
  EXPECT_NEAR(icon.AnchoredPosition().x, -200, 1e-3f);
  EXPECT_NEAR(icon.AnchoredPosition().y, 1366, 1e-3f);
  EXPECT_EQ(icon.Size(), Vector2(120, 120));

  icon.Owner().SetParent(&root, false);  // keeps the anchored values, so it jumps
  EXPECT_NEAR(icon.WorldCenter().y, (1266 + 1366) * 0.5f, 1e-3f);
}

TEST_F(RectangleTransformTest, SettersThatChangeNothingLeaveChildrenAlone) {
  RectangleTransform& parent = CreateUiRectangle("Parent", &root);
  RectangleTransform& child = CreateUiRectangle("Child", &parent.Owner());
  child.SetAnchors({0, 0}, {1, 1});
  child.SetSizeDelta({0, 0});
  // A tween that moved the child by its transform must not be undone by a no-op parent setter.
  child.SetLocalPosition({7, 8, 0});
  parent.SetSizeDelta(parent.SizeDelta());
  parent.SetAnchoredPosition({30, 0});
  EXPECT_EQ(child.LocalPosition(), Vector3(7, 8, 0));
}

TEST_F(RectangleTransformTest, ReplacingAPlainTransformKeepsItsPlace) {
  SceneObject& object = SceneObject::Create("Plain", &root);
  object.GetTransform().SetLocalPosition({12, 34, 0});
  RectangleTransform& rt = object.ReplaceTransform<RectangleTransform>();
  EXPECT_EQ(rt.LocalPosition(), Vector3(12, 34, 0));
  EXPECT_EQ(rt.AnchoredPosition(), Vector2(12, 34));
}

TEST_F(RectangleTransformTest, RotatedAndScaledRectanglesContainTheRightPoints) {
  RectangleTransform& rt = CreateUiRectangle("Rotated", &root);
  rt.SetSizeDelta({200, 100});
  rt.SetLocalRotation(EulerDegrees(0, 0, 90));
  rt.SetLocalScale({2, 2, 1});
  const Vector2 c = rt.WorldCenter();
  // 200 × 100 units scaled by 2 and turned a quarter: 100 px wide and 200 px high on screen.
  EXPECT_TRUE(rt.ContainsWorldPoint(c + Vector2(0, 95)));
  EXPECT_FALSE(rt.ContainsWorldPoint(c + Vector2(95, 0)));
}

}  // namespace
