// Cutting an object's render out into a tray icon: keyed, framed, scaled down and outlined.
#include "IconImage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using quarvel::icons::CutOutIcon;
using quarvel::icons::IconStyle;

// A width × height render of the key colour with a filled rectangle of `rgb`.
engine::Texture Render(int width, int height, int x0, int y0, int x1, int y1, std::uint8_t rgb[3]) {
  engine::Texture t{"render", width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4), {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = &t.pixels[(std::size_t(y) * width + x) * 4];
      const bool inside = x >= x0 && x < x1 && y >= y0 && y < y1;
      p[0] = inside ? rgb[0] : quarvel::icons::KeyRed;
      p[1] = inside ? rgb[1] : quarvel::icons::KeyGreen;
      p[2] = inside ? rgb[2] : quarvel::icons::KeyBlue;
      p[3] = 255;
    }
  return t;
}

int Alpha(const engine::Texture& t, int x, int y) { return t.pixels[(std::size_t(y) * t.width + x) * 4 + 3]; }
int Red(const engine::Texture& t, int x, int y) { return t.pixels[(std::size_t(y) * t.width + x) * 4]; }

TEST(IconImage, AnObjectAnywhereInTheRenderIsCentredWithItsMarginAndOutline) {
  std::uint8_t red[3] = {220, 30, 40};
  // A wide object off to one corner of a larger render.
  const engine::Texture render = Render(400, 300, 20, 200, 220, 260, red);
  IconStyle style;
  style.size = 100;
  style.margin = 0.1f;
  style.outline = 4;
  std::string error;
  const engine::Texture icon = CutOutIcon(render, style, error);
  ASSERT_TRUE(icon.IsValid()) << error;
  EXPECT_EQ(icon.width, 100);
  EXPECT_EQ(icon.height, 100);
  // The wide side spans the icon but for margin and outline: 100 - 2 * 10 - 2 * 4 = 72 pixels.
  int first = -1, last = -1;
  for (int x = 0; x < 100; ++x)
    if (Red(icon, x, 50) > 200 && Alpha(icon, x, 50) == 255) (first < 0 ? first : last) = x, last = x;
  EXPECT_NEAR(first, 14, 1);
  EXPECT_NEAR(last, 85, 1);
  // Around it the dark outline, opaque, then the transparent margin.
  EXPECT_EQ(Alpha(icon, 12, 50), 255);
  EXPECT_LT(Red(icon, 12, 50), 80);
  EXPECT_EQ(Alpha(icon, 5, 50), 0);
  EXPECT_EQ(Alpha(icon, 50, 2), 0);
  // Centred vertically too: the object is 60 / 200 as tall as wide.
  EXPECT_EQ(Alpha(icon, 50, 50 - 10), 255);
  EXPECT_EQ(Alpha(icon, 50, 50 - 20), 0);
}

TEST(IconImage, ARenderOfNothingIsAnError) {
  std::uint8_t any[3] = {1, 2, 3};
  std::string error;
  EXPECT_FALSE(CutOutIcon(Render(64, 64, 0, 0, 0, 0, any), IconStyle{}, error).IsValid());
  EXPECT_EQ(error, "the render shows nothing but the key colour");
}

}  // namespace
