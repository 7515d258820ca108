#include "text/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

// Widths are compared in design units; this much slack (in pixels) keeps a box made exactly as
// wide or high as a measured text from rejecting it over float rounding.
constexpr double FitTolerancePixels = 0.01;

// Auto-size bounds are clamped to these, which also bounds the number of sizes it may try.
constexpr float MinAutoSize = 1.0f;
constexpr float MaxAutoSize = 4096.0f;

float SanitizedSpacing(float lineSpacing) { return std::isfinite(lineSpacing) ? lineSpacing : 0.0f; }

// A cluster is the smallest unit a line may be broken at: one character, or a character with its
// combining marks, or a ligature.
struct Cluster {
  std::uint32_t textBegin = 0;
  std::uint32_t textEnd = 0;
  std::uint32_t glyphBegin = 0;
  std::uint32_t glyphEnd = 0;
  std::int64_t advance = 0;
  bool space = false;
};

struct Paragraph {
  std::size_t clusterBegin = 0;
  std::size_t clusterEnd = 0;
  std::size_t textBegin = 0;
  std::size_t textEnd = 0;
};

// The text shaped once, in design units, so that every size tried costs only line breaking.
struct ShapedText {
  std::vector<ShapedGlyph> glyphs;
  std::vector<Cluster> clusters;
  std::vector<Paragraph> paragraphs;
};

struct LineSpan {
  std::size_t paragraph = 0;
  std::size_t clusterBegin = 0;
  std::size_t clusterEnd = 0;  // visible end: trailing spaces excluded
  std::int64_t width = 0;
};

struct Breaks {
  std::vector<LineSpan> lines;
  std::int64_t maxWidth = 0;
  bool brokeInsideWord = false;
};

ShapedText Shape(std::string_view text, const FontAsset& font) {
  ShapedText shaped;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t newline = text.find('\n', start);
    const bool last = newline == std::string_view::npos;
    if (last) newline = text.size();
    std::size_t end = newline;
    if (end > start && text[end - 1] == '\r') --end;

    Paragraph paragraph;
    paragraph.textBegin = start;
    paragraph.textEnd = end;
    paragraph.clusterBegin = shaped.clusters.size();
    const std::size_t firstGlyph = shaped.glyphs.size();
    font.Shape(text, start, end, shaped.glyphs);
    for (std::size_t g = firstGlyph; g < shaped.glyphs.size(); ++g) {
      const ShapedGlyph& glyph = shaped.glyphs[g];
      if (shaped.clusters.size() == paragraph.clusterBegin || shaped.clusters.back().textBegin != glyph.cluster) {
        Cluster cluster;
        cluster.textBegin = glyph.cluster;
        cluster.glyphBegin = static_cast<std::uint32_t>(g);
        shaped.clusters.push_back(cluster);
      }
      Cluster& cluster = shaped.clusters.back();
      cluster.glyphEnd = static_cast<std::uint32_t>(g + 1);
      cluster.advance += glyph.xAdvance;
    }
    paragraph.clusterEnd = shaped.clusters.size();
    for (std::size_t c = paragraph.clusterBegin; c < paragraph.clusterEnd; ++c) {
      Cluster& cluster = shaped.clusters[c];
      const std::size_t next = c + 1 < paragraph.clusterEnd ? shaped.clusters[c + 1].textBegin : end;
      cluster.textEnd = static_cast<std::uint32_t>(std::max<std::size_t>(next, cluster.textBegin));
      cluster.space = cluster.textEnd - cluster.textBegin == 1 && text[cluster.textBegin] == ' ';
    }
    shaped.paragraphs.push_back(paragraph);
    if (last) break;
    start = newline + 1;
  }
  return shaped;
}

bool WithinLimit(std::int64_t width, double limit, double tolerance) {
  return static_cast<double>(width) <= limit + tolerance;
}

void BreakParagraph(const ShapedText& shaped, std::size_t index, bool wrap, double limit, double tolerance,
                    Breaks& out) {
  const Paragraph& paragraph = shaped.paragraphs[index];
  const std::vector<Cluster>& clusters = shaped.clusters;
  auto emit = [&](std::size_t begin, std::size_t end, std::int64_t width) {
    out.lines.push_back({index, begin, end, width});
    out.maxWidth = std::max(out.maxWidth, width);
  };

  if (!wrap || paragraph.clusterBegin == paragraph.clusterEnd) {
    std::size_t end = paragraph.clusterEnd;
    while (end > paragraph.clusterBegin && clusters[end - 1].space) --end;
    std::int64_t width = 0;
    for (std::size_t c = paragraph.clusterBegin; c < end; ++c) width += clusters[c].advance;
    emit(paragraph.clusterBegin, end, width);
    return;
  }

  std::size_t lineBegin = paragraph.clusterBegin;
  std::size_t lineEnd = lineBegin;
  std::int64_t lineWidth = 0;
  std::int64_t pendingSpaces = 0;  // spaces after the line's last word; shown only if a word follows
  bool open = false;

  // Starts a line with the word [begin, end); a word wider than the line is split between
  // clusters first, at least one cluster per line so that breaking always progresses.
  auto startLine = [&](std::size_t begin, std::size_t end, std::int64_t width) {
    std::size_t position = begin;
    while (!WithinLimit(width, limit, tolerance)) {
      std::size_t take = position;
      std::int64_t taken = 0;
      while (take < end && (take == position || WithinLimit(taken + clusters[take].advance, limit, tolerance))) {
        taken += clusters[take].advance;
        ++take;
      }
      if (take == end) break;  // one cluster wider than the line: it overflows on its own line
      emit(position, take, taken);
      out.brokeInsideWord = true;
      position = take;
      width -= taken;
    }
    lineBegin = position;
    lineEnd = end;
    lineWidth = width;
    open = true;
  };

  std::size_t i = paragraph.clusterBegin;
  while (i < paragraph.clusterEnd) {
    std::size_t wordEnd = i;
    std::int64_t wordWidth = 0;
    while (wordEnd < paragraph.clusterEnd && !clusters[wordEnd].space) wordWidth += clusters[wordEnd++].advance;
    std::size_t spacesEnd = wordEnd;
    std::int64_t spaceWidth = 0;
    while (spacesEnd < paragraph.clusterEnd && clusters[spacesEnd].space) spaceWidth += clusters[spacesEnd++].advance;

    if (!open) {
      startLine(i, wordEnd, wordWidth);
    } else if (WithinLimit(lineWidth + pendingSpaces + wordWidth, limit, tolerance)) {
      lineEnd = wordEnd;
      lineWidth += pendingSpaces + wordWidth;
    } else {
      // A line holding only leading spaces is not worth a line of its own.
      if (lineEnd > lineBegin) emit(lineBegin, lineEnd, lineWidth);
      startLine(i, wordEnd, wordWidth);
    }
    pendingSpaces = spaceWidth;
    i = spacesEnd;
  }
  if (open) emit(lineBegin, lineEnd, lineWidth);
}

Breaks BreakLines(const ShapedText& shaped, bool wrap, double limit, double tolerance) {
  Breaks breaks;
  for (std::size_t p = 0; p < shaped.paragraphs.size(); ++p) BreakParagraph(shaped, p, wrap, limit, tolerance, breaks);
  return breaks;
}

// Geometry of one size: everything in pixels except the width limit, which is in design units.
struct SizeMetrics {
  double scale = 0;  // pixels per design unit
  double limitUnits = 0;
  double toleranceUnits = 0;
  float lineHeight = 0;
  float step = 0;  // baseline to baseline
  float ascender = 0;
};

SizeMetrics MetricsFor(const FontAsset& font, float size, float innerWidth, float lineSpacing) {
  SizeMetrics m;
  m.scale = static_cast<double>(size) / font.UnitsPerEm();
  m.limitUnits = innerWidth / m.scale;
  m.toleranceUnits = FitTolerancePixels / m.scale;
  m.lineHeight = font.LineHeight(size);
  m.step = m.lineHeight * (1.0f + std::max(SanitizedSpacing(lineSpacing), -1.0f));
  m.ascender = font.Ascender(size);
  return m;
}

float BlockHeight(const SizeMetrics& m, std::size_t lines) {
  return lines == 0 ? 0.0f : m.lineHeight + static_cast<float>(lines - 1) * m.step;
}

// How many lines fit a height; at least one.
std::size_t LinesInHeight(const SizeMetrics& m, float height) {
  if (!(m.step > 0)) return std::numeric_limits<std::size_t>::max();
  const double room = (static_cast<double>(height) + FitTolerancePixels - m.lineHeight) / m.step;
  if (room < 0) return 1;
  return 1 + static_cast<std::size_t>(std::floor(room));
}

struct Inner {
  float left = 0;
  float top = 0;
  float width = 0;
  float height = 0;
};

Inner InnerBox(const TextStyle& style, float boxWidth, float boxHeight) {
  const TextMargins& m = style.margins;
  return {m.left, m.top, std::max(0.0f, boxWidth - m.left - m.right), std::max(0.0f, boxHeight - m.top - m.bottom)};
}

bool Fits(const ShapedText& shaped, const TextStyle& style, float size, const Inner& inner) {
  const SizeMetrics m = MetricsFor(*style.font, size, inner.width, style.lineSpacing);
  const Breaks breaks = BreakLines(shaped, style.wordWrapping, m.limitUnits, m.toleranceUnits);
  if (breaks.brokeInsideWord) return false;
  if (!WithinLimit(breaks.maxWidth, m.limitUnits, m.toleranceUnits)) return false;
  if (style.maxLines > 0 && breaks.lines.size() > static_cast<std::size_t>(style.maxLines)) return false;
  return BlockHeight(m, breaks.lines.size()) <= inner.height + FitTolerancePixels;
}

// No size can fit above this bound: the widest unbreakable piece (a word when wrapping, a whole
// line when not) must fit the width, and every explicit line needs at least one line of height.
// It is only a place to start the search; Fits has the last word.
float UpperBoundSize(const ShapedText& shaped, const TextStyle& style, const Inner& inner) {
  const FontAsset& font = *style.font;
  std::int64_t widest = 0;
  for (const Paragraph& paragraph : shaped.paragraphs) {
    std::int64_t run = 0;
    for (std::size_t c = paragraph.clusterBegin; c < paragraph.clusterEnd; ++c) {
      const Cluster& cluster = shaped.clusters[c];
      if (cluster.space && style.wordWrapping) {
        run = 0;
      } else {
        run += cluster.advance;
        widest = std::max(widest, run);
      }
    }
  }
  double bound = std::numeric_limits<double>::max();
  if (widest > 0) bound = inner.width * static_cast<double>(font.UnitsPerEm()) / static_cast<double>(widest);
  const double lines = static_cast<double>(shaped.paragraphs.size());
  const double spacing = 1.0 + std::max(SanitizedSpacing(style.lineSpacing), -1.0f);
  const double emsHigh = (1.0 + (lines - 1.0) * spacing) * font.LineHeightUnits() / font.UnitsPerEm();
  if (lines > 0 && emsHigh > 0) bound = std::min(bound, inner.height / emsHigh);
  return static_cast<float>(std::min<double>(bound, MaxAutoSize));
}

float ChooseSize(const ShapedText& shaped, const TextStyle& style, const Inner& inner) {
  if (!style.autoSize) return style.fontSize;
  const float high = std::clamp(style.autoSizeMax, MinAutoSize, MaxAutoSize);
  const float low = std::clamp(std::min(style.autoSizeMin, style.autoSizeMax), MinAutoSize, high);
  if (style.maxLines > 0 && shaped.paragraphs.size() > static_cast<std::size_t>(style.maxLines)) return low;
  // Sizes are high − k × step (not a running sum) so that the sequence is exact and repeatable;
  // the search starts a step above the bound, which changes where it starts, never what it finds.
  const float bound = UpperBoundSize(shaped, style, inner);
  int k = bound < high ? std::max(0, static_cast<int>(std::floor((high - bound) / AutoSizeStep)) - 1) : 0;
  for (;; ++k) {
    const float size = high - static_cast<float>(k) * AutoSizeStep;
    if (size <= low) break;
    if (Fits(shaped, style, size, inner)) return size;
  }
  return low;
}

bool UsableStyle(const TextStyle& style) {
  const float size = style.autoSize ? style.autoSizeMax : style.fontSize;
  return style.font && size > 0 && std::isfinite(size) && (!style.autoSize || std::isfinite(style.autoSizeMin));
}

// Drops clusters from the end of a line until `width + extra` fits; with `dropSpaces`, spaces left
// at the new end go too, so that an ellipsis follows the last word directly.
void TrimLine(const ShapedText& shaped, LineSpan& line, std::int64_t extra, const SizeMetrics& m, bool dropSpaces) {
  while (line.clusterEnd > line.clusterBegin && !WithinLimit(line.width + extra, m.limitUnits, m.toleranceUnits)) {
    line.width -= shaped.clusters[--line.clusterEnd].advance;
  }
  while (dropSpaces && line.clusterEnd > line.clusterBegin && shaped.clusters[line.clusterEnd - 1].space) {
    line.width -= shaped.clusters[--line.clusterEnd].advance;
  }
}

}  // namespace

TextLayoutResult LayoutText(std::string_view text, const TextStyle& style, float boxWidth, float boxHeight) {
  TextLayoutResult result;
  if (!UsableStyle(style)) return result;
  const FontAsset& font = *style.font;
  const Inner inner = InnerBox(style, boxWidth, boxHeight);
  const ShapedText shaped = text.empty() ? ShapedText{} : Shape(text, font);

  const float size = ChooseSize(shaped, style, inner);
  const SizeMetrics m = MetricsFor(font, size, inner.width, style.lineSpacing);
  result.fontSize = size;
  result.lineHeight = m.step;
  if (shaped.paragraphs.empty()) return result;

  Breaks breaks = BreakLines(shaped, style.wordWrapping, m.limitUnits, m.toleranceUnits);
  std::size_t allowed = style.maxLines > 0 ? static_cast<std::size_t>(style.maxLines) : breaks.lines.size();
  if (style.overflow != TextOverflow::Overflow) allowed = std::min(allowed, LinesInHeight(m, inner.height));
  const std::size_t kept = std::min(allowed, breaks.lines.size());
  const bool linesCut = kept < breaks.lines.size();
  result.truncated = linesCut;
  breaks.lines.resize(kept);

  const float blockHeight = BlockHeight(m, kept);
  float top = inner.top;
  if (style.vertical == VerticalAlignment::Middle) top += (inner.height - blockHeight) * 0.5f;
  if (style.vertical == VerticalAlignment::Bottom) top += inner.height - blockHeight;

  const std::vector<ShapedGlyph>& ellipsisGlyphs = font.EllipsisGlyphs();
  const std::int64_t ellipsisWidth = font.EllipsisWidthUnits();
  float minX = std::numeric_limits<float>::max();
  float maxX = std::numeric_limits<float>::lowest();
  result.lines.reserve(kept);
  for (std::size_t l = 0; l < kept; ++l) {
    LineSpan& span = breaks.lines[l];
    // Where the line starts in the text, taken before trimming: a line trimmed down to its
    // ellipsis alone still starts there, not at its paragraph's start.
    const Paragraph& paragraph = shaped.paragraphs[span.paragraph];
    const std::size_t lineStart =
        span.clusterBegin < span.clusterEnd ? shaped.clusters[span.clusterBegin].textBegin : paragraph.textBegin;
    bool ellipsis = false;
    if (!style.wordWrapping && style.overflow != TextOverflow::Overflow &&
        !WithinLimit(span.width, m.limitUnits, m.toleranceUnits)) {
      ellipsis = style.overflow == TextOverflow::Ellipsis;
      TrimLine(shaped, span, ellipsis ? ellipsisWidth : 0, m, ellipsis);
      result.truncated = true;
    }
    if (!ellipsis && linesCut && l + 1 == kept && style.overflow == TextOverflow::Ellipsis) {
      ellipsis = true;
      TrimLine(shaped, span, ellipsisWidth, m, true);
    }

    TextLine line;
    line.firstGlyph = result.glyphs.size();
    const bool hasClusters = span.clusterBegin < span.clusterEnd;
    line.textBegin = lineStart;
    line.textEnd = hasClusters ? shaped.clusters[span.clusterEnd - 1].textEnd : line.textBegin;
    line.ellipsis = ellipsis;
    const std::int64_t widthUnits = span.width + (ellipsis ? ellipsisWidth : 0);
    line.width = static_cast<float>(static_cast<double>(widthUnits) * m.scale);
    line.x = inner.left;
    if (style.horizontal == HorizontalAlignment::Center) line.x += (inner.width - line.width) * 0.5f;
    if (style.horizontal == HorizontalAlignment::Right) line.x += inner.width - line.width;
    line.top = top + static_cast<float>(l) * m.step;
    line.baseline = line.top + m.ascender;

    // The pen advances in design units and is scaled once per glyph, so rounding never piles up
    // along a line.
    std::int64_t pen = 0;
    auto place = [&](const ShapedGlyph& glyph, std::uint32_t cluster) {
      PositionedGlyph placed;
      placed.glyphIndex = glyph.glyphIndex;
      placed.font = &font;
      placed.pixelSize = size;
      placed.position = {line.x + static_cast<float>(static_cast<double>(pen + glyph.xOffset) * m.scale),
                         line.baseline - static_cast<float>(static_cast<double>(glyph.yOffset) * m.scale)};
      placed.cluster = cluster;
      result.glyphs.push_back(placed);
      pen += glyph.xAdvance;
    };
    if (hasClusters) {
      const std::uint32_t glyphBegin = shaped.clusters[span.clusterBegin].glyphBegin;
      const std::uint32_t glyphEnd = shaped.clusters[span.clusterEnd - 1].glyphEnd;
      for (std::uint32_t g = glyphBegin; g < glyphEnd; ++g) place(shaped.glyphs[g], shaped.glyphs[g].cluster);
    }
    if (ellipsis) {
      for (const ShapedGlyph& glyph : ellipsisGlyphs) place(glyph, static_cast<std::uint32_t>(line.textEnd));
    }
    line.glyphCount = result.glyphs.size() - line.firstGlyph;
    minX = std::min(minX, line.x);
    maxX = std::max(maxX, line.x + line.width);
    result.lines.push_back(line);
  }
  result.origin = {minX, top};
  result.size = {maxX - minX, blockHeight};
  return result;
}

float PreferredTextWidth(std::string_view text, const TextStyle& style) {
  if (!UsableStyle(style)) return 0;
  const float size = style.autoSize ? style.autoSizeMax : style.fontSize;
  const ShapedText shaped = text.empty() ? ShapedText{} : Shape(text, *style.font);
  const SizeMetrics m = MetricsFor(*style.font, size, 0, style.lineSpacing);
  const Breaks breaks = BreakLines(shaped, false, m.limitUnits, m.toleranceUnits);
  return static_cast<float>(static_cast<double>(breaks.maxWidth) * m.scale) + style.margins.left + style.margins.right;
}

float PreferredTextHeight(std::string_view text, const TextStyle& style, float boxWidth) {
  if (!UsableStyle(style)) return 0;
  const float size = style.autoSize ? style.autoSizeMax : style.fontSize;
  const Inner inner = InnerBox(style, boxWidth, 0);
  const ShapedText shaped = text.empty() ? ShapedText{} : Shape(text, *style.font);
  const SizeMetrics m = MetricsFor(*style.font, size, inner.width, style.lineSpacing);
  const Breaks breaks = BreakLines(shaped, style.wordWrapping, m.limitUnits, m.toleranceUnits);
  return BlockHeight(m, breaks.lines.size()) + style.margins.top + style.margins.bottom;
}

}  // namespace engine
