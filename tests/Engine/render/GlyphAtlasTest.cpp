// The glyph atlas on its own: packing without overlap, reuse, growth that keeps places, clearing.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "TestFonts.h"
#include "render/GlyphAtlas.h"

namespace {

using engine::AtlasGlyph;
using engine::GlyphAtlas;
using quarvel::testing::DefaultFont;

bool Overlap(const AtlasGlyph& a, const AtlasGlyph& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST(GlyphAtlas, PacksGlyphsWithoutOverlapAndCopiesTheirCoverage) {
  auto font = DefaultFont();
  ASSERT_TRUE(font);
  GlyphAtlas atlas(256);
  std::vector<AtlasGlyph> placed;
  for (char32_t c = U'A'; c <= U'Z'; ++c) placed.push_back(atlas.Get(*font, font->GlyphFor(c), 24));
  for (std::size_t i = 0; i < placed.size(); ++i) {
    EXPECT_GT(placed[i].width, 0);
    EXPECT_LE(placed[i].x + placed[i].width, atlas.Size());
    EXPECT_LE(placed[i].y + placed[i].height, atlas.Size());
    for (std::size_t j = i + 1; j < placed.size(); ++j) EXPECT_FALSE(Overlap(placed[i], placed[j])) << i << "," << j;
  }
  // The atlas pixels of a glyph are its bitmap.
  const auto bitmap = font->Rasterize(font->GlyphFor(U'W'), 24);
  const AtlasGlyph& w = placed['W' - 'A'];
  for (int y = 0; y < bitmap.height; ++y)
    for (int x = 0; x < bitmap.width; ++x)
      ASSERT_EQ(atlas.Pixels()[static_cast<std::size_t>(w.y + y) * atlas.Size() + w.x + x],
                bitmap.coverage[static_cast<std::size_t>(y) * bitmap.width + x]);
}

TEST(GlyphAtlas, ReusesAnEntryForTheSameGlyphAndSize) {
  auto font = DefaultFont();
  ASSERT_TRUE(font);
  GlyphAtlas atlas;
  const AtlasGlyph first = atlas.Get(*font, font->GlyphFor(U'g'), 30);
  EXPECT_TRUE(atlas.TakeDirty());
  // A size that differs by float noise is the same entry; a space has no pixels.
  const AtlasGlyph again = atlas.Get(*font, font->GlyphFor(U'g'), 30.0001f);
  EXPECT_EQ(again.x, first.x);
  EXPECT_EQ(again.y, first.y);
  EXPECT_FALSE(atlas.TakeDirty());
  EXPECT_EQ(atlas.Get(*font, font->GlyphFor(U' '), 30).width, 0);
  atlas.Get(*font, font->GlyphFor(U'g'), 31);
  EXPECT_EQ(atlas.GlyphCount(), 3u);
}

TEST(GlyphAtlas, GrowingKeepsEveryGlyphWhereItWas) {
  auto font = DefaultFont();
  ASSERT_TRUE(font);
  GlyphAtlas atlas(64, 1024);
  const AtlasGlyph first = atlas.Get(*font, font->GlyphFor(U'Q'), 40);
  for (char32_t c = U'a'; c <= U'z'; ++c) atlas.Get(*font, font->GlyphFor(c), 40);
  EXPECT_GT(atlas.Size(), 64);
  EXPECT_EQ(atlas.Generation(), 0);
  const AtlasGlyph after = atlas.Get(*font, font->GlyphFor(U'Q'), 40);
  EXPECT_EQ(after.x, first.x);
  EXPECT_EQ(after.y, first.y);
  const auto bitmap = font->Rasterize(font->GlyphFor(U'Q'), 40);
  const int mid = bitmap.height / 2;
  for (int x = 0; x < bitmap.width; ++x)
    EXPECT_EQ(atlas.Pixels()[static_cast<std::size_t>(after.y + mid) * atlas.Size() + after.x + x],
              bitmap.coverage[static_cast<std::size_t>(mid) * bitmap.width + x]);
}

TEST(GlyphAtlas, AFullAtlasAtItsLimitStartsOver) {
  auto font = DefaultFont();
  ASSERT_TRUE(font);
  GlyphAtlas atlas(64, 64);
  for (int size = 20; size < 60 && atlas.Generation() == 0; ++size) atlas.Get(*font, font->GlyphFor(U'M'), size);
  EXPECT_EQ(atlas.Generation(), 1);
  EXPECT_EQ(atlas.GlyphCount(), 1u);  // only the glyph that did not fit, placed again
  // A glyph larger than the whole atlas is drawn as nothing.
  EXPECT_EQ(atlas.Get(*font, font->GlyphFor(U'M'), 200).width, 0);
}

}  // namespace
