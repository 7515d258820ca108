#pragma once
// Font assets: a TTF/OTF face loaded once, shaped with HarfBuzz and rasterized with FreeType.
//
// Measurement is resolution independent on purpose: shaping runs in font design units without
// hinting, and every pixel value is units × pixelSize / UnitsPerEm. A text therefore measures the
// same at any size up to that linear factor, on any machine, which is what lets layouts be tested
// headless and lets auto-sizing shape a text once and try many sizes.
//
// Thread safety: shaping and metrics may run on any thread; rasterization takes an internal lock
// (a FreeType face is single-threaded), so the renderer may rasterize while the UI lays out.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One shaped glyph in font design units. `cluster` is the byte offset in the source UTF-8 text of
// the character (or grapheme) the glyph belongs to; glyphs come in left-to-right visual order.
struct ShapedGlyph {
  std::uint32_t glyphIndex = 0;
  std::uint32_t cluster = 0;
  std::int32_t xAdvance = 0;
  std::int32_t xOffset = 0;
  std::int32_t yOffset = 0;  // up from the baseline, as fonts measure it
};

// An 8-bit coverage bitmap of one glyph at one pixel size, for the renderer's glyph atlas.
struct GlyphBitmap {
  int width = 0;  // pixels; 0 × 0 for blank glyphs such as the space
  int height = 0;
  int bearingX = 0;                    // from the pen origin to the bitmap's left column, pixels, right positive
  int bearingY = 0;                    // from the baseline up to the bitmap's top row, pixels, up positive
  float advance = 0;                   // pen advance in pixels, the same value the layout uses
  std::vector<std::uint8_t> coverage;  // width × height, rows top to bottom, 0 = empty, 255 = full
};

class FontAsset {
 public:
  // Loads a font file. Returns null and sets `error` to a message naming the file if it is
  // missing, unreadable, not a font or has no scalable outlines. Never throws for bad files.
  static std::shared_ptr<FontAsset> Load(const std::filesystem::path& file, std::string& error);
  // The same from bytes already in memory (a packaged resource); `name` is used in messages.
  static std::shared_ptr<FontAsset> FromMemory(std::vector<unsigned char> bytes, std::string_view name,
                                               std::string& error);

  ~FontAsset();
  FontAsset(const FontAsset&) = delete;
  FontAsset& operator=(const FontAsset&) = delete;

  // "DejaVu Sans Bold": family and style name from the font itself.
  const std::string& Name() const;
  int UnitsPerEm() const;
  int GlyphCount() const;

  // Vertical metrics in pixels at `pixelSize` (typographic ascender/descender of the face; the
  // descender is negative). LineHeight is the baseline-to-baseline distance of single spacing.
  float Ascender(float pixelSize) const;
  float Descender(float pixelSize) const;
  float LineHeight(float pixelSize) const;
  // The same in design units.
  int AscenderUnits() const;
  int DescenderUnits() const;
  int LineHeightUnits() const;

  // Glyph for a code point, or 0 (.notdef) when the font lacks it.
  std::uint32_t GlyphFor(char32_t codePoint) const;
  // Horizontal advance of a glyph in design units (0 for an index out of range).
  std::int32_t GlyphAdvanceUnits(std::uint32_t glyphIndex) const;

  // Shapes text[begin, end) left to right and appends the glyphs to `out`. Clusters are byte
  // offsets into the whole `text`, so the surrounding text gives the shaper its context. Invalid
  // UTF-8 becomes U+FFFD; characters the font lacks become glyph 0 (.notdef).
  void Shape(std::string_view text, std::size_t begin, std::size_t end, std::vector<ShapedGlyph>& out) const;
  void Shape(std::string_view text, std::vector<ShapedGlyph>& out) const { Shape(text, 0, text.size(), out); }

  // The glyphs of the ellipsis "…" (three full stops when the font lacks U+2026) and their width.
  const std::vector<ShapedGlyph>& EllipsisGlyphs() const;
  std::int32_t EllipsisWidthUnits() const;

  // Coverage bitmap of a glyph at a pixel size, unhinted so that it matches the layout's advances.
  // An out-of-range index or a non-positive size gives an empty bitmap, never an error.
  GlyphBitmap Rasterize(std::uint32_t glyphIndex, float pixelSize) const;

 private:
  struct Impl;
  explicit FontAsset(std::unique_ptr<Impl> impl);
  // Opens the font in impl->blob.
  static std::shared_ptr<FontAsset> FromBlob(std::unique_ptr<Impl> impl, std::string_view name, std::string& error);
  std::unique_ptr<Impl> impl;
};

// Free-function form for the renderer.
inline GlyphBitmap RasterizeGlyph(const FontAsset& font, std::uint32_t glyphIndex, float pixelSize) {
  return font.Rasterize(glyphIndex, pixelSize);
}

}  // namespace engine
