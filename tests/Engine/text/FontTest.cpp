/*
 * Follows a font from its file or a memory buffer through metrics and shaping to rasterized
 * glyphs, including the errors for unusable files. Metrics and shaped advances are in font units;
 * a length at a given size is units times size divided by UnitsPerEm. Shaping turns UTF-8 text
 * into glyph indices, and those indices are what advances and bitmaps are looked up by. Glyph
 * index 0 is .notdef, the font's sign for a character it lacks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "EngineFixture.h"
#include "TestFonts.h"
#include "text/Font.h"

namespace {

using namespace engine;
using quarvel::testing::DefaultFont;

// Leads into the source tree, so with an absolute macro value the tests do not depend on the
// working directory.
const std::filesystem::path FontsFolder = std::filesystem::path(QUARVEL_SOURCE_DIR) / "Assets/Resources/Fonts";

TEST(FontAssets, ShippedFontsLoadWithTheirNamesAndMetrics) {
  const struct {
    const char* name;
    const char* file;
    const char* expectedName;
  } Data[] = {
      {"regular", "DejaVuSans.ttf", "DejaVu Sans"},
      {"bold", "DejaVuSans-Bold.ttf", "DejaVu Sans Bold"},
  };
  for (const auto& row : Data) {
    SCOPED_TRACE(row.name);
    std::string error;
    auto font = FontAsset::Load(FontsFolder / row.file, error);
    ASSERT_NE(font, nullptr) << error;
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(font->Name(), row.expectedName);
    EXPECT_GT(font->UnitsPerEm(), 0);
    EXPECT_GT(font->GlyphCount(), 1000);
    EXPECT_GT(font->AscenderUnits(), 0);
    EXPECT_LT(font->DescenderUnits(), 0);
    // The descender is negative, so subtracting it adds the depth below the baseline. The line
    // height may leave a gap beyond that but must not be smaller.
    EXPECT_GE(font->LineHeightUnits(), font->AscenderUnits() - font->DescenderUnits());
    // Metrics are linear in the size.
    EXPECT_FLOAT_EQ(font->LineHeight(60), 2 * font->LineHeight(30));
  }
}

TEST(FontAssets, BadFontFilesGiveAnErrorNamingTheFile) {
  quarvel::testing::TempFolder folder;
  const auto garbage = folder.Path() / "garbage.ttf";
  std::ofstream(garbage, std::ios::binary) << "this is not a font, just some bytes";
  const auto empty = folder.Path() / "empty.ttf";
  // Opening the stream already creates the file; nothing is written, so it has zero bytes.
  std::ofstream(empty, std::ios::binary).flush();
  const struct {
    const char* name;
    std::filesystem::path file;
    const char* expectedMessage;
  } Data[] = {
      {"missing file", folder.Path() / "nope.ttf", "Font file not found: "},
      {"a folder", folder.Path(), "Font file not found: "},
      {"not a font", garbage, "Not a font file: "},
      {"empty file", empty, "Font file is empty: "},
  };
  for (const auto& row : Data) {
    SCOPED_TRACE(row.name);
    std::string error;
    EXPECT_EQ(FontAsset::Load(row.file, error), nullptr);
    // Position 0 makes this a prefix test, so each kind of failure has to begin with its own
    // message.
    EXPECT_EQ(error.rfind(row.expectedMessage, 0), 0u) << error;
    EXPECT_NE(error.find(row.file.string()), std::string::npos) << error;
  }
}

TEST(FontAssets, FromMemoryMatchesTheFile) {
  const auto file = FontsFolder / "DejaVuSans.ttf";
  // The buffer gets its full size first, because read fills existing elements and does not grow
  // the vector.
  std::vector<unsigned char> bytes(std::filesystem::file_size(file));
  std::ifstream(file, std::ios::binary)
      .read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  std::string error;
  // The bytes are moved into the call and must not be used afterwards.
  auto font = FontAsset::FromMemory(std::move(bytes), "Fonts/DejaVuSans", error);
  ASSERT_NE(font, nullptr) << error;
  EXPECT_EQ(font->GlyphFor(U'Q'), DefaultFont()->GlyphFor(U'Q'));
}

TEST(FontAssets, ShapingAppliesKerningAndMapsMissingCharactersToNotdef) {
  auto font = DefaultFont();
  // Adds up advances in font units, so no font size is involved.
  auto width = [&](std::string_view text) {
    std::vector<ShapedGlyph> glyphs;
    font->Shape(text, glyphs);
    std::int32_t sum = 0;
    for (const auto& g : glyphs) sum += g.xAdvance;
    return sum;
  };
  // The kerning pair pulls A and V together: shaping, not a sum of per-glyph advances.
  EXPECT_LT(width("AV"), width("A") + width("V"));

  const struct {
    const char* name;
    const char* text;
    // Counts glyphs, not bytes: "Caf\xC3\xA9" has five bytes but four glyphs. A stray byte or a
    // cut sequence becomes one replacement character, which this font can draw, so it is not
    // .notdef.
    std::size_t expectedGlyphs;
    bool expectNotdef;
  } Data[] = {
      {"latin with accents", "Caf\xC3\xA9", 4, false},
      {"private use character",
       "a\xEE\x80\x80"
       "b",
       3, true},
      {"invalid UTF-8 becomes a replacement character",
       "a\xFF"
       "b",
       3, false},
      {"truncated multibyte sequence", "a\xC3", 2, false},
  };
  for (const auto& row : Data) {
    SCOPED_TRACE(row.name);
    std::vector<ShapedGlyph> glyphs;
    font->Shape(row.text, glyphs);
    EXPECT_EQ(glyphs.size(), row.expectedGlyphs);
    const bool hasNotdef = std::any_of(glyphs.begin(), glyphs.end(), [](const auto& g) { return g.glyphIndex == 0; });
    EXPECT_EQ(hasNotdef, row.expectNotdef);
    for (const auto& g : glyphs) EXPECT_GT(g.xAdvance, 0);  // .notdef still takes room
  }
  // U+E000 is the private use character from the table above, here looked up directly.
  EXPECT_EQ(font->GlyphFor(0xE000), 0u);
  // The font has U+2026 itself, so the ellipsis is one glyph and not three dots.
  EXPECT_EQ(font->EllipsisGlyphs().size(), 1u);
  EXPECT_EQ(font->EllipsisGlyphs()[0].glyphIndex, font->GlyphFor(0x2026));
}

TEST(FontAssets, RasterizedGlyphsMatchTheLayoutMetrics) {
  auto font = DefaultFont();
  const std::uint32_t a = font->GlyphFor(U'A');
  const GlyphBitmap bitmap = RasterizeGlyph(*font, a, 48);
  ASSERT_GT(bitmap.width, 10);
  ASSERT_GT(bitmap.height, 10);
  // One coverage byte per pixel, with no padding at the end of a row.
  ASSERT_EQ(bitmap.coverage.size(), static_cast<std::size_t>(bitmap.width * bitmap.height));
  // A capital sits on the baseline and reaches no higher than the ascender.
  EXPECT_LE(bitmap.bearingY, static_cast<int>(font->Ascender(48)) + 1);
  // bearingY is the height of the bitmap's top above the baseline. For a letter standing on the
  // baseline it equals the bitmap height, give or take one pixel of rounding.
  EXPECT_GE(bitmap.bearingY, bitmap.height - 1);
  EXPECT_FLOAT_EQ(bitmap.advance, static_cast<float>(font->GlyphAdvanceUnits(a)) * 48 / font->UnitsPerEm());
  // The strokes are thick enough at this size to cover at least one pixel fully.
  EXPECT_EQ(*std::max_element(bitmap.coverage.begin(), bitmap.coverage.end()), 255);
  // The apex of an A is at the top centre; the bottom row has the two feet and a gap between.
  const int mid = bitmap.width / 2;
  // Rows run from the top down, so y = 0 is the apex and height - 1 the feet.
  const auto at = [&](int x, int y) { return bitmap.coverage[static_cast<std::size_t>(y * bitmap.width + x)]; };
  EXPECT_GT(at(mid, 0), 0);
  EXPECT_EQ(at(mid, bitmap.height - 1), 0);

  const GlyphBitmap twice = RasterizeGlyph(*font, a, 96);
  // Edges are rounded to whole pixels at both sizes, hence the allowance of 2.
  EXPECT_NEAR(twice.height, 2 * bitmap.height, 2);

  // Cases that must give an empty bitmap and no failure. Only the space keeps an advance; a bad
  // index or a size of zero or less has none.
  const struct {
    const char* name;
    std::uint32_t glyph;
    float size;
    bool expectAdvance;
  } Blank[] = {
      {"space has an advance but no pixels", font->GlyphFor(U' '), 48, true},
      {"index out of range", static_cast<std::uint32_t>(font->GlyphCount()) + 5, 48, false},
      {"zero size", a, 0, false},
      {"negative size", a, -3, false},
  };
  for (const auto& row : Blank) {
    SCOPED_TRACE(row.name);
    const GlyphBitmap b = font->Rasterize(row.glyph, row.size);
    EXPECT_EQ(b.width, 0);
    EXPECT_EQ(b.height, 0);
    EXPECT_TRUE(b.coverage.empty());
    EXPECT_EQ(b.advance > 0, row.expectAdvance);
  }
}

}  // namespace
