#pragma once
// Layout and measurement of UI texts: line breaking, alignment, overflow, auto-sizing.
//
// Coordinates: a layout is made for a box of `boxWidth` × `boxHeight` canvas units (pixels at
// canvas scale 1). Every position in the result is relative to the box's top-left corner, x to
// the right, y DOWN. A glyph's position is its pen origin on the baseline; draw its bitmap from
// (x + bearingX, y − bearingY). Margins inset the box; alignment works inside the inset area.
//
// Rules, in one place:
// - Explicit "\n" (or "\r\n") always starts a new line. Empty text has no lines and zero size.
// - Word wrapping breaks at spaces; the spaces at a break are dropped. A word wider than the line
//   is broken between characters (never inside a cluster such as a letter with its accent), at
//   least one character per line. Without wrapping each explicit line stays one line.
// - A line's width excludes its trailing spaces; alignment and measurement use that width.
// - Line height is the font's single spacing (FontAsset::LineHeight); `lineSpacing` adds a gap
//   between lines in units of that line height (0.25 = a quarter line more), never after the last.
// - `maxLines` (0 = unlimited) always limits the lines shown. With Truncate or Ellipsis the box
//   height limits them too, but the first line is always kept. Lines that are cut set `truncated`;
//   with Ellipsis the last line shown ends in "…", trimmed by characters (and trailing spaces)
//   until it fits the width. Without wrapping, a line wider than the box is cut at the right edge
//   (Truncate) or cut and ended with "…" (Ellipsis); Overflow lets it run past the box.
// - Auto-size ignores `fontSize` and picks the largest size that fits, trying autoSizeMax,
//   autoSizeMax − AutoSizeStep, ... and finally autoSizeMin; the first that fits wins, so the
//   result is deterministic. "Fits" means nothing would be cut: within maxLines and the box height,
//   every line within the width, and, with wrapping, no word broken between characters. If none
//   fits, autoSizeMin is used and the overflow mode applies. autoSizeMin above autoSizeMax is
//   read as autoSizeMax; both are clamped to 1..4096.

#include "core/Math.h"
#include "text/Font.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {

enum class HorizontalAlignment { Left, Center, Right };
enum class VerticalAlignment { Top, Middle, Bottom };
enum class TextOverflow { Overflow, Truncate, Ellipsis };

struct TextMargins {
  float left = 0;
  float top = 0;
  float right = 0;
  float bottom = 0;
  friend bool operator==(const TextMargins&, const TextMargins&) = default;
};

struct TextStyle {
  std::shared_ptr<const FontAsset> font;
  float fontSize = 36;
  HorizontalAlignment horizontal = HorizontalAlignment::Left;
  VerticalAlignment vertical = VerticalAlignment::Top;
  bool wordWrapping = true;
  TextOverflow overflow = TextOverflow::Overflow;
  bool autoSize = false;
  float autoSizeMin = 18;
  float autoSizeMax = 72;
  TextMargins margins;
  int maxLines = 0;
  float lineSpacing = 0;
  friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

// Auto-size tries sizes this far apart, in canvas units.
inline constexpr float AutoSizeStep = 1.0f;

struct PositionedGlyph {
  std::uint32_t glyphIndex = 0;
  const FontAsset* font = nullptr;  // the style's font; kept per glyph for the renderer's atlas key
  float pixelSize = 0;
  Vector2 position{0, 0};     // pen origin on the baseline, box coordinates (y down)
  std::uint32_t cluster = 0;  // byte offset in the source text; ellipsis glyphs carry the cut offset
};

struct TextLine {
  std::size_t firstGlyph = 0;  // into TextLayoutResult::glyphs
  std::size_t glyphCount = 0;
  std::size_t textBegin = 0;  // byte range of the source text shown on this line
  std::size_t textEnd = 0;
  float x = 0;         // left end of the line
  float baseline = 0;  // y of the baseline
  float top = 0;       // y of the top of the line's box (baseline − ascender)
  float width = 0;
  bool ellipsis = false;  // ends in the ellipsis glyphs
};

struct TextLayoutResult {
  std::vector<TextLine> lines;
  std::vector<PositionedGlyph> glyphs;
  Vector2 origin{0, 0};  // top-left of the laid-out lines, box coordinates
  Vector2 size{0, 0};    // widest line × height of the lines (no margins)
  float fontSize = 0;    // the size used, after auto-size
  float lineHeight = 0;  // baseline-to-baseline distance, spacing included
  bool truncated = false;
};

// Lays out `text` (UTF-8) in a box. A style without a font or with a non-positive size gives an
// empty result.
TextLayoutResult LayoutText(std::string_view text, const TextStyle& style, float boxWidth, float boxHeight);

// Width of the text with no wrapping: its longest explicit line, plus the left and right margins.
// Uses fontSize, or autoSizeMax when auto-size is on.
float PreferredTextWidth(std::string_view text, const TextStyle& style);

// Height of all lines of the text in a box `boxWidth` wide (wrapped at boxWidth minus the margins
// when wrapping is on), plus the top and bottom margins. Neither maxLines nor the overflow mode
// cut it: it is the height the whole text asks for. Same size rule as PreferredTextWidth.
float PreferredTextHeight(std::string_view text, const TextStyle& style, float boxWidth);

}  // namespace engine
