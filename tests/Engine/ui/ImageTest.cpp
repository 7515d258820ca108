#include "ui/Image.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "ui/Canvas.h"
#include "ui/UiObject.h"

namespace {
using namespace engine;

std::shared_ptr<Texture> MakeTexture(int w, int h) {
  auto t = std::make_shared<Texture>();
  t->width = w;
  t->height = h;
  t->pixels.assign(static_cast<std::size_t>(w) * h * 4, 255);
  return t;
}

void ExpectNear(Vector2 a, Vector2 b) {
  EXPECT_NEAR(a.x, b.x, 1e-5f);
  EXPECT_NEAR(a.y, b.y, 1e-5f);
}

TEST(ImageGeometry, NineSliceKeepsBordersAndStretchesTheRest) {
  // A 64 × 64 card with 16 px borders drawn over a 300 × 100 rectangle centred on its pivot.
  auto sprite = Sprite::FromTexture(MakeTexture(64, 64), {16, 16, 16, 16});
  const auto quads = SlicedImageQuads({-150, -50, 300, 100}, sprite.get());
  ASSERT_EQ(quads.size(), 9u);
  // Bottom-left corner: 16 × 16 units reading the sprite's bottom-left 16 × 16 pixels.
  EXPECT_EQ(quads[0].rect, (UiRect{-150, -50, 16, 16}));
  ExpectNear(quads[0].uvBottomLeft, {0, 1});
  ExpectNear(quads[0].uvTopRight, {0.25f, 0.75f});
  // Centre: everything inside the borders.
  EXPECT_EQ(quads[4].rect, (UiRect{-134, -34, 268, 68}));
  ExpectNear(quads[4].uvBottomLeft, {0.25f, 0.75f});
  ExpectNear(quads[4].uvTopRight, {0.75f, 0.25f});
  // Top-right corner.
  EXPECT_EQ(quads[8].rect, (UiRect{134, 34, 16, 16}));
  ExpectNear(quads[8].uvTopRight, {1, 0});
}

TEST(ImageGeometry, NineSliceBordersShrinkInARectangleTooSmallForThem) {
  auto sprite = Sprite::FromTexture(MakeTexture(64, 64), {16, 8, 16, 8});
  const auto quads = SlicedImageQuads({0, 0, 20, 100}, sprite.get());
  // 16 + 16 shrink into 20; the middle column has no width left and is left out.
  ASSERT_EQ(quads.size(), 6u);
  EXPECT_FLOAT_EQ(quads[0].rect.width, 10);
  EXPECT_FLOAT_EQ(quads[0].rect.height, 8);
  EXPECT_FLOAT_EQ(quads[1].rect.x, 10);
  float area = 0;
  for (const auto& q : quads) area += q.rect.width * q.rect.height;
  EXPECT_NEAR(area, 2000, 1e-3f);  // the quads still tile the rectangle
}

TEST(ImageGeometry, NineSliceHonoursPixelsPerUnitAndSpriteRectangles) {
  // A 32 × 32 sprite at (32, 0) in a 64 × 32 atlas, 200 pixels per unit: borders draw at half size.
  Sprite sprite;
  sprite.texture = MakeTexture(64, 32);
  sprite.x = 32;
  sprite.width = 32;
  sprite.height = 32;
  sprite.borders = {8, 8, 8, 8};
  sprite.pixelsPerUnit = 200;
  const auto quads = SlicedImageQuads({0, 0, 100, 100}, &sprite);
  ASSERT_EQ(quads.size(), 9u);
  EXPECT_FLOAT_EQ(quads[0].rect.width, 4);
  ExpectNear(quads[0].uvBottomLeft, {0.5f, 1});
  ExpectNear(quads[8].uvTopRight, {1, 0});
  ExpectNear(quads[4].uvBottomLeft, {0.625f, 0.75f});
}

TEST(ImageGeometry, SimpleDrawingPreservesAspectAroundThePivot) {
  auto wide = Sprite::FromTexture(MakeTexture(200, 100));
  struct Case {
    const char* name;
    bool preserve;
    Vector2 pivot;
    UiRect expected;
  } cases[] = {
      {"stretched", false, {0.5f, 0.5f}, {-50, -50, 100, 100}},
      {"fitted, centred", true, {0.5f, 0.5f}, {-50, -25, 100, 50}},
      {"fitted, bottom pivot", true, {0.5f, 0}, {-50, -50, 100, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto quads = SimpleImageQuads({-50, -50, 100, 100}, c.pivot, wide.get(), c.preserve);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].rect, c.expected);
    ExpectNear(quads[0].uvBottomLeft, {0, 1});
    ExpectNear(quads[0].uvTopRight, {1, 0});
  }
}

using ImageTest = quarvel::testing::EngineFixture;

TEST_F(ImageTest, ScreenQuadsArePlacedByTheCanvas) {
  Canvas& canvas = CreateScreenCanvas("Canvas");
  SceneObject& object = CreateUiObject("Card", &canvas.Owner());
  RectangleOf(object)->SetSizeDelta({300, 100});
  Image& image = object.AddComponent<Image>();
  image.SetSprite(Sprite::FromTexture(MakeTexture(64, 64), {16, 16, 16, 16}));
  image.SetType(ImageType::Sliced);
  const auto quads = image.ScreenQuads();
  ASSERT_EQ(quads.size(), 9u);
  // Half scale on the default screen: the card's bottom-left corner is at (292.5 − 75, 633 − 25).
  ExpectNear(quads[0].corners[0], {217.5f, 608});
  ExpectNear(quads[0].corners[2], {225.5f, 616});
  EXPECT_EQ(image.DrawTexture(), image.GetSprite()->texture.get());
}

}  // namespace
