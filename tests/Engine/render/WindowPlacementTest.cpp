// Where a new window opens: the wanted portrait size where it fits, otherwise the largest of the
// same proportions, centred in the display's usable area with its frame, never off-screen.
#include "render/WindowPlacement.h"

#include <gtest/gtest.h>

namespace {

using engine::PixelRect;
using engine::PlaceWindow;
using engine::WindowFrame;

// Each row is checked twice: against an exact rectangle, and against the bounds that hold for
// every row. For full HD the height 1080 limits, so the width is 1080 * 585 / 1266 = 499 and x is
// (1920 - 499) / 2 = 710, both rounded down.
TEST(WindowPlacement, FitsTheUsableAreaKeepingTheProportions) {
  const struct {
    const char* name;
    PixelRect usable;
    WindowFrame frame;
    PixelRect expected;
  } cases[] = {
      {"tallDisplayKeepsTheWantedSize", {0, 0, 1440, 2560}, {}, {427, 647, 585, 1266}},
      {"landscapeFullHdShrinksToItsHeight", {0, 0, 1920, 1080}, {}, {710, 0, 499, 1080}},
      {"panelAndTitleBarAreLeftFree", {0, 32, 1920, 1048}, {28, 1, 1, 1}, {725, 60, 470, 1019}},
      {"secondDisplayToTheRight", {1920, 0, 1280, 1024}, {}, {2323, 0, 473, 1024}},
      {"narrowAreaShrinksToItsWidth", {0, 0, 400, 1300}, {}, {0, 217, 400, 865}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PixelRect placed = PlaceWindow(585, 1266, c.usable, c.frame);
    EXPECT_EQ(placed, c.expected) << placed.x << "," << placed.y << " " << placed.width << "x" << placed.height;
    // The frame lies outside the placed rectangle, so it is added on each side before comparing.
    // In the panel row y is 32 + 28 = 60 and the height 1048 - 28 - 1 = 1019.
    EXPECT_GE(placed.x - c.frame.left, c.usable.x);
    EXPECT_GE(placed.y - c.frame.top, c.usable.y);
    EXPECT_LE(placed.x + placed.width + c.frame.right, c.usable.x + c.usable.width);
    EXPECT_LE(placed.y + placed.height + c.frame.bottom, c.usable.y + c.usable.height);
    // Whole pixels cannot hold the ratio exactly: 470 / 1019 is 0.4612 against 0.4621.
    EXPECT_NEAR(static_cast<double>(placed.width) / placed.height, 585.0 / 1266.0, 0.003);
  }
}

TEST(WindowPlacement, AnAreaWithNoRoomGivesTheWantedSizeAtItsCorner) {
  EXPECT_EQ(PlaceWindow(585, 1266, {10, 20, 0, 0}), (PixelRect{10, 20, 585, 1266}));
}

}  // namespace
