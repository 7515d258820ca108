/*
 * Checks text measurement and layout: preferred width and height, wrapping, overflow, alignment,
 * auto-sizing and unusable input. Expected values are built from the font's own shaped advances
 * and line height, so no pixel numbers depend on the font file. A layout result holds lines and
 * one shared glyph list: a line names its glyphs by first index and count, and its text by byte
 * offsets into the source string. The helpers turn those ranges back into text or look for the
 * ellipsis glyph, and FitsAt re-derives the auto-size decision from separate measurements.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "TestFonts.h"
#include "text/TextLayout.h"

namespace {

using namespace engine;
using quarvel::testing::DefaultFont;

// Sets only font and size. The wrapping tests count on word wrapping being on by default, and
// tests without it switch it off themselves.
TextStyle Style(float size = 60) {
  TextStyle style;
  style.font = DefaultFont();
  style.fontSize = size;
  return style;
}

// One-line width of a text at a size, without margins.
float Width(std::string_view text, float size = 60) { return PreferredTextWidth(text, Style(size)); }
// Height of one line without extra spacing, from the same font that Style sets.
float LineHeight(float size = 60) { return DefaultFont()->LineHeight(size); }

// Cuts each line out of the source by its half-open range from textBegin to textEnd. Spaces
// dropped at a break and newlines lie outside the ranges, so they do not appear here.
std::vector<std::string> LineTexts(const TextLayoutResult& layout, std::string_view text) {
  std::vector<std::string> lines;
  for (const TextLine& line : layout.lines)
    lines.emplace_back(text.substr(line.textBegin, line.textEnd - line.textBegin));
  return lines;
}

// Asks for both the line's flag and the glyph itself, so a flag without a drawn ellipsis does not
// pass. The count is checked first because an empty line has no last glyph.
bool EndsInEllipsis(const TextLayoutResult& layout, const TextLine& line) {
  const std::uint32_t ellipsis = DefaultFont()->GlyphFor(0x2026);
  return line.ellipsis && line.glyphCount > 0 &&
         layout.glyphs[line.firstGlyph + line.glyphCount - 1].glyphIndex == ellipsis;
}

// Looks through all lines, which also catches an ellipsis drawn in the wrong one. It cannot tell
// an added ellipsis from one in the source, so the texts used with it must not contain U+2026.
bool AnyEllipsisGlyph(const TextLayoutResult& layout) {
  const std::uint32_t ellipsis = DefaultFont()->GlyphFor(0x2026);
  for (const auto& g : layout.glyphs) {
    if (g.glyphIndex == ellipsis) return true;
  }
  return false;
}

TEST(TextMeasure, PreferredWidthIsTheSumOfShapedAdvancesOfTheLongestLine) {
  const struct {
    const char* name;
    const char* text;
    // The line that should decide the width. It is shaped on its own below and has no newline or
    // trailing spaces.
    const char* longestLine;
    float size;
    // The order is left, top, right, bottom, so {36, 0, 36, 16} adds 72 to the width and the 16
    // plays no part.
    TextMargins margins;
  } Data[] = {
      {"ascii", "Hello, world", "Hello, world", 60, {}},
      {"kerned pairs", "AVATAR", "AVATAR", 46, {}},
      {"two-byte characters", "Caf\xC3\xA9", "Caf\xC3\xA9", 84, {}},
      {"umlaut and sharp s",
       "Gr\xC3\xB6\xC3\x9F"
       "e",
       "Gr\xC3\xB6\xC3\x9F"
       "e",
       60,
       {}},
      {"longest explicit line", "Shop\nGift Code\nOK", "Gift Code", 60, {}},
      {"trailing spaces do not count", "Play   ", "Play", 60, {}},
      {"margins are added", "Settings", "Settings", 60, {36, 0, 36, 16}},
  };
  for (const auto& row : Data) {
    SCOPED_TRACE(row.name);
    std::vector<ShapedGlyph> glyphs;
    DefaultFont()->Shape(row.longestLine, glyphs);
    double units = 0;
    for (const auto& g : glyphs) units += g.xAdvance;
    // Converts font units to the row's size, then adds both side margins, since the preferred
    // width includes them.
    const double expected = units * row.size / DefaultFont()->UnitsPerEm() + row.margins.left + row.margins.right;
    TextStyle style = Style(row.size);
    style.margins = row.margins;
    EXPECT_NEAR(PreferredTextWidth(row.text, style), expected, 1e-3);
  }
  // Unhinted measurement is linear in the size.
  EXPECT_NEAR(Width("Level 12", 120), 2 * Width("Level 12", 60), 1e-3);
}

TEST(TextMeasure, PreferredHeightCountsTheWrappedLines) {
  const struct {
    const char* name;
    const char* text;
    float width;
    // Extra space between lines as a share of the line height: 0.5 puts the next line one and a
    // half line heights lower.
    float lineSpacing;
    // In the margins row 30 + 40 leaves a room 9 narrower than "one two", so each word gets its
    // own line. Top and bottom then add 20 + 10 to the height.
    TextMargins margins;
    int expectedLines;
  } Data[] = {
      {"fits one line", "one two three", Width("one two three") + 1, 0, {}, 1},
      {"wraps to two", "one two three", Width("one two") + 1, 0, {}, 2},
      {"wraps to three", "one two three", Width("three") + 1, 0, {}, 3},
      {"explicit newlines", "one\ntwo\n\nfour", 2000, 0, {}, 4},
      {"half a line of spacing", "one two three", Width("three") + 1, 0.5f, {}, 3},
      {"margins narrow the wrap and add height", "one two three", Width("one two") + 61, 0, {30, 20, 40, 10}, 3},
      {"empty text", "", 500, 0, {}, 0},
  };
  for (const auto& row : Data) {
    SCOPED_TRACE(row.name);
    TextStyle style = Style();
    style.lineSpacing = row.lineSpacing;
    style.margins = row.margins;
    const float lh = LineHeight();
    // Spacing counts between lines only, not after the last. Three lines with 0.5 give 1 + 2 * 1.5
    // = 4 line heights, and an empty text leaves just the margins.
    const float expected = (row.expectedLines == 0 ? 0 : lh + (row.expectedLines - 1) * lh * (1 + row.lineSpacing)) +
                           row.margins.top + row.margins.bottom;
    EXPECT_NEAR(PreferredTextHeight(row.text, style, row.width), expected, 1e-3);
  }
  // Without wrapping only explicit newlines make lines.
  TextStyle oneLine = Style();
  // The width of 10 passed next is far too small for the text, yet must have no effect.
  oneLine.wordWrapping = false;
  EXPECT_NEAR(PreferredTextHeight("one two three", oneLine, 10), LineHeight(), 1e-3);
}

// Rows sit just above, exactly at and just below the width of some words, to fix the rule that a
// line as wide as the box still fits. A word too long for a line moves to a new one first and is
// then cut by characters: "ab 0123456789" gives "ab", "0123", "4567", "89".
TEST(TextLayout, WrapsAtSpacesAndBreaksLongWordsByCharacters) {
  const struct {
    const char* name;
    const char* text;
    // Width of the whole box; the margins are taken from it. With a width of 1 no character fits,
    // but each line still takes one, so the layout always moves forward.
    float boxWidth;
    TextMargins margins;
    std::vector<std::string> expected;
  } Data[] = {
      {"fits on one line", "one two three", Width("one two three") + 1, {}, {"one two three"}},
      {"wider than the box wraps", "one two three", Width("one two") + 1, {}, {"one two", "three"}},
      {"exactly as wide as a line", "one two three", Width("one two"), {}, {"one two", "three"}},
      {"one unit short", "one two three", Width("one two") - 1, {}, {"one", "two", "three"}},
      {"spaces at a break are dropped", "one    two", Width("one") + 1, {}, {"one", "two"}},
      {"leading spaces stay on the first line", "  one two", Width("  one two") + 1, {}, {"  one two"}},
      {"margins narrow the line",
       "one two three",
       Width("one two three") + 1,
       {0, 0, Width("three"), 0},
       {"one two", "three"}},
      {"long unbreakable word", "0123456789", Width("0123") + 0.5f, {}, {"0123", "4567", "89"}},
      {"long word after a short one", "ab 0123456789", Width("0123") + 0.5f, {}, {"ab", "0123", "4567", "89"}},
      {"box narrower than a character", "abc", 1, {}, {"a", "b", "c"}},
      {"explicit newline", "a\nb c", 1000, {}, {"a", "b c"}},
      {"carriage return before a newline", "a\r\nb", 1000, {}, {"a", "b"}},
      {"trailing newline makes an empty line", "a\n", 1000, {}, {"a", ""}},
      {"multibyte words",
       "Gr\xC3\xB6\xC3\x9F"
       "e Gr\xC3\xB6\xC3\x9F"
       "e",
       Width("Gr\xC3\xB6\xC3\x9F"
             "e") +
           1,
       {},
       {"Gr\xC3\xB6\xC3\x9F"
        "e",
        "Gr\xC3\xB6\xC3\x9F"
        "e"}},
  };
  for (const auto& row : Data) {
    SCOPED_TRACE(row.name);
    TextStyle style = Style();
    style.margins = row.margins;
    // The box is tall enough that its height can never be what cuts the text.
    const TextLayoutResult layout = LayoutText(row.text, style, row.boxWidth, 5000);
    EXPECT_EQ(LineTexts(layout, row.text), row.expected);
    EXPECT_FALSE(layout.truncated);
    const float room = row.boxWidth - row.margins.left - row.margins.right;
    for (const TextLine& line : layout.lines) {
      // A single glyph may be wider than the room, because a line is never left without one.
      if (line.glyphCount > 1) {
        EXPECT_LE(line.width, room + 0.01f);
      }
      EXPECT_GE(line.x, row.margins.left - 1e-3f);
    }
  }
}

TEST(TextLayout, CombiningMarksStayWithTheirLetterWhenAWordBreaks) {
  // "é" written as e + U+0301: the pair is one cluster and must never be split across lines.
  std::string text;
  // Each pair takes three bytes, one for the letter and two for the mark, so the text has 24
  // bytes.
  for (int i = 0; i < 8; ++i) text += "e\xCC\x81";
  const TextLayoutResult layout = LayoutText(text, Style(),
                                             Width("e\xCC\x81"
                                                   "e\xCC\x81"
                                                   "e\xCC\x81") +
                                                 0.5f,
                                             5000);
  // Makes sure that the word was really broken; with one line the checks below would prove
  // nothing.
  ASSERT_GE(layout.lines.size(), 2u);
  for (const TextLine& line : layout.lines) {
    // A line starting with the mark's bytes, or a length that is not a multiple of 3, would mean
    // that a pair was split.
    EXPECT_EQ(text[line.textBegin], 'e');
    EXPECT_EQ((line.textEnd - line.textBegin) % 3, 0u);
  }
}

TEST(TextLayout, WithoutWrappingALongLineOverflowsIsCutOrEndsInAnEllipsis) {
  const char* text = "Your progress in this level will be lost.";
  // Half the text's width, so every mode has to deal with a line that does not fit.
  const float box = Width(text) / 2;
  const struct {
    const char* name;
    TextOverflow overflow;
    bool expectTruncated;
    bool expectEllipsis;
  } Data[] = {
      {"overflow runs past the box", TextOverflow::Overflow, false, false},
      {"truncate cuts at the edge", TextOverflow::Truncate, true, false},
      {"ellipsis cuts and ends in an ellipsis", TextOverflow::Ellipsis, true, true},
  };
  for (const auto& row : Data) {
    SCOPED_TRACE(row.name);
    TextStyle style = Style();
    style.wordWrapping = false;
    style.overflow = row.overflow;
    const TextLayoutResult layout = LayoutText(text, style, box, 200);
    ASSERT_EQ(layout.lines.size(), 1u);
    const TextLine& line = layout.lines[0];
    EXPECT_EQ(layout.truncated, row.expectTruncated);
    EXPECT_EQ(EndsInEllipsis(layout, line), row.expectEllipsis);
    EXPECT_EQ(AnyEllipsisGlyph(layout), row.expectEllipsis);
    if (row.overflow == TextOverflow::Overflow) {
      // The line reports its full width, although that is twice the box.
      EXPECT_NEAR(line.width, Width(text), 1e-3);
    } else {
      EXPECT_LE(line.width, box);
      // Nothing more would have fitted: the cut keeps as much of the text as it can.
      const std::string kept(std::string_view(text).substr(0, line.textEnd));
      // Room the ellipsis takes from the text. It is zero for plain truncation, where the text may
      // use the whole box.
      const float extra = row.expectEllipsis ? Width("\xE2\x80\xA6") : 0;
      // Spaces before the cut point are trimmed, so the next candidate is the first character
      // after textEnd that is not a space.
      const std::size_t next = std::string_view(text).find_first_not_of(' ', line.textEnd);
      // Keeping that one more character, plus the ellipsis if there is one, must exceed the box. A
      // cut made too early would fail here.
      EXPECT_GT(Width(std::string(text).substr(0, next + 1)) + extra, box);
      if (row.expectEllipsis) {
        // An ellipsis follows the last word directly, without a space before it.
        EXPECT_NE(kept.back(), ' ');
      }
    }
  }
}

TEST(TextLayout, ALastLineTrimmedToItsEllipsisAloneStillStartsWhereItsTextDoes) {
  // One character a line; the second line cannot fit its character and the ellipsis, so only the
  // ellipsis is left of it.
  TextStyle style = Style();
  style.overflow = TextOverflow::Ellipsis;
  style.maxLines = 2;
  const TextLayoutResult layout = LayoutText("abcdef", style, Width("b") + 0.5f, 5000);
  ASSERT_EQ(layout.lines.size(), 2u);
  const TextLine& last = layout.lines[1];
  ASSERT_TRUE(last.ellipsis);
  // The range is empty but not reset to 0: it begins where the first line ended, so offsets still
  // rise from line to line.
  EXPECT_EQ(last.textBegin, layout.lines[0].textEnd);
  EXPECT_EQ(last.textEnd, last.textBegin);
}

TEST(TextLayout, LinesBeyondTheLimitAreCutAndTheLastShownEndsInAnEllipsis) {
  const char* text = "Coins are added to your balance right away after the purchase is verified by the store.";
  const float boxWidth = Width("Coins are added to") + 1;
  const float lh = LineHeight();
  const struct {
    const char* name;
    TextOverflow overflow;
    // 0 means no limit. When both a limit and the box height apply, the tighter one wins: a limit
    // of 2 in a box of four lines shows two.
    int maxLines;
    // A height of 2 * lh + 1 holds two lines and not a third. Even half a line height keeps the
    // first line, so a low box is never left blank.
    float boxHeight;
    // 0 stands for as many lines as the uncut layout has.
    std::size_t expectedLines;
    // Cutting lines counts as truncation in every mode, but only Ellipsis marks it in the text.
    bool expectTruncated;
    bool expectEllipsis;
  } Data[] = {
      {"line limit with ellipsis", TextOverflow::Ellipsis, 3, 5000, 3, true, true},
      {"box height with ellipsis", TextOverflow::Ellipsis, 0, 2 * lh + 1, 2, true, true},
      {"line limit tighter than the height", TextOverflow::Ellipsis, 2, 4 * lh, 2, true, true},
      {"truncate drops lines silently", TextOverflow::Truncate, 0, 3 * lh, 3, true, false},
      {"overflow ignores the box height", TextOverflow::Overflow, 0, lh, 0, false, false},
      {"overflow still honours the line limit", TextOverflow::Overflow, 2, 5000, 2, true, false},
      {"box lower than one line keeps the first", TextOverflow::Ellipsis, 0, lh / 2, 1, true, true},
      {"limit not reached", TextOverflow::Ellipsis, 20, 5000, 0, false, false},
  };
  // The uncut layout that each row is compared with.
  const TextLayoutResult full = LayoutText(text, Style(), boxWidth, 5000);
  // The rows cut to three lines at most, so five or more here ensure that something is really cut.
  ASSERT_GE(full.lines.size(), 5u);
  for (const auto& row : Data) {
    SCOPED_TRACE(row.name);
    TextStyle style = Style();
    style.overflow = row.overflow;
    style.maxLines = row.maxLines;
    const TextLayoutResult layout = LayoutText(text, style, boxWidth, row.boxHeight);
    const std::size_t expectedLines = row.expectedLines == 0 ? full.lines.size() : row.expectedLines;
    ASSERT_EQ(layout.lines.size(), expectedLines);
    EXPECT_EQ(layout.truncated, row.expectTruncated);
    EXPECT_EQ(AnyEllipsisGlyph(layout), row.expectEllipsis);
    const TextLine& last = layout.lines.back();
    EXPECT_EQ(EndsInEllipsis(layout, last), row.expectEllipsis);
    EXPECT_LE(last.width, boxWidth + 0.01f);
    // The lines above the last are the untruncated ones; the last shows a prefix of its own.
    for (std::size_t i = 0; i + 1 < layout.lines.size(); ++i) {
      EXPECT_EQ(layout.lines[i].textEnd, full.lines[i].textEnd);
      EXPECT_FALSE(layout.lines[i].ellipsis);
    }
    // Shortening the last line may move its end forward but not its start, because the break
    // before it stays the same.
    EXPECT_EQ(last.textBegin, full.lines[layout.lines.size() - 1].textBegin);
    EXPECT_LE(last.textEnd, full.lines[layout.lines.size() - 1].textEnd);
    if (row.expectEllipsis) {
      // textEnd counts source text only, so this is the last character kept in front of the
      // ellipsis.
      EXPECT_NE(text[last.textEnd - 1], ' ');
      const PositionedGlyph& dots = layout.glyphs[last.firstGlyph + last.glyphCount - 1];
      // The ellipsis stands for no byte of the source, so its cluster is the offset where the kept
      // text stops.
      EXPECT_EQ(dots.cluster, last.textEnd);
      // The ellipsis must end exactly where the line does, which shows that the line's width
      // includes it.
      EXPECT_NEAR(dots.position.x + Width("\xE2\x80\xA6"), last.x + last.width, 1e-2);
    }
  }
}

TEST(TextLayout, AlignmentAndMarginsPlaceTheLines) {
  const char* text = "Hi";
  const float w = Width(text);
  const float lh = LineHeight();
  const float ascender = DefaultFont()->Ascender(60);
  const float boxW = 600;
  const float boxH = 300;
  const struct {
    const char* name;
    HorizontalAlignment h;
    VerticalAlignment v;
    TextMargins margins;
    // Left edge of the line. With margins 40 and 60 the room is 500 wide, so centring gives 40 +
    // (500 - w) / 2.
    float expectedX;
    // Top edge of the line, measured downwards. Margins 10 and 22 leave 268 of the 300, so the
    // middle is 10 + (268 - lh) / 2.
    float expectedTop;
  } Data[] = {
      {"top left", HorizontalAlignment::Left, VerticalAlignment::Top, {}, 0, 0},
      {"centred", HorizontalAlignment::Center, VerticalAlignment::Middle, {}, (boxW - w) / 2, (boxH - lh) / 2},
      {"bottom right", HorizontalAlignment::Right, VerticalAlignment::Bottom, {}, boxW - w, boxH - lh},
      {"top left with margins", HorizontalAlignment::Left, VerticalAlignment::Top, {40, 10, 60, 22}, 40, 10},
      {"centred with margins",
       HorizontalAlignment::Center,
       VerticalAlignment::Middle,
       {40, 10, 60, 22},
       40 + (boxW - 100 - w) / 2,
       10 + (boxH - 32 - lh) / 2},
      {"bottom right with margins",
       HorizontalAlignment::Right,
       VerticalAlignment::Bottom,
       {40, 10, 60, 22},
       boxW - 60 - w,
       boxH - 22 - lh},
  };
  for (const auto& row : Data) {
    SCOPED_TRACE(row.name);
    TextStyle style = Style();
    style.horizontal = row.h;
    style.vertical = row.v;
    style.margins = row.margins;
    const TextLayoutResult layout = LayoutText(text, style, boxW, boxH);
    ASSERT_EQ(layout.lines.size(), 1u);
    const TextLine& line = layout.lines[0];
    EXPECT_NEAR(line.x, row.expectedX, 1e-3);
    EXPECT_NEAR(line.top, row.expectedTop, 1e-3);
    // Top and baseline differ by the ascender alone, whatever the alignment.
    EXPECT_NEAR(line.baseline, row.expectedTop + ascender, 1e-3);
    // Origin and size describe the text block itself. Margins shift it but are not part of its
    // size.
    EXPECT_NEAR(layout.origin.x, row.expectedX, 1e-3);
    EXPECT_NEAR(layout.origin.y, row.expectedTop, 1e-3);
    EXPECT_NEAR(layout.size.x, w, 1e-3);
    EXPECT_NEAR(layout.size.y, lh, 1e-3);
    ASSERT_EQ(layout.glyphs.size(), 2u);
    EXPECT_NEAR(layout.glyphs[0].position.x, row.expectedX, 1e-3);  // H has no offset
    // The second glyph starts one advance of H further on, so a position holds the sum of the
    // advances before it.
    EXPECT_NEAR(layout.glyphs[1].position.x, row.expectedX + Width("H"), 1e-2);
    EXPECT_NEAR(layout.glyphs[0].position.y, line.baseline, 1e-3);
  }

  // Each line is aligned on its own; the block is centred as a whole.
  TextStyle centred = Style();
  centred.horizontal = HorizontalAlignment::Center;
  centred.vertical = VerticalAlignment::Middle;
  centred.lineSpacing = 0.25f;
  const TextLayoutResult two = LayoutText("a\nwide line", centred, boxW, boxH);
  ASSERT_EQ(two.lines.size(), 2u);
  EXPECT_NEAR(two.lines[0].x + two.lines[0].width / 2, boxW / 2, 1e-3);
  EXPECT_NEAR(two.lines[1].x + two.lines[1].width / 2, boxW / 2, 1e-3);
  // Two lines with a spacing of 0.25 take 1 + 1.25 = 2.25 line heights.
  const float blockHeight = lh + 1.25f * lh;
  EXPECT_NEAR(two.lines[0].top, (boxH - blockHeight) / 2, 1e-3);
  EXPECT_NEAR(two.lines[1].top - two.lines[0].top, 1.25f * lh, 1e-3);
  EXPECT_NEAR(two.size.x, Width("wide line"), 1e-3);
  EXPECT_NEAR(two.size.y, blockHeight, 1e-3);
  // The block's left edge is that of its widest line, here the second.
  EXPECT_NEAR(two.origin.x, two.lines[1].x, 1e-3);
}

// Whether a size fits, judged from the public measurements alone.
bool FitsAt(std::string_view text, TextStyle style, float size, float boxW, float boxH) {
  // The style is a copy, so the caller's stays as it was. Auto-sizing must be off or the size set
  // next would be ignored, and Overflow keeps the layout from cutting the lines to be counted.
  style.autoSize = false;
  style.fontSize = size;
  style.overflow = TextOverflow::Overflow;
  const int maxLines = style.maxLines;
  // The limit was saved above and is compared by hand further down; left in the style it would
  // hide the lines beyond it.
  style.maxLines = 0;  // count every line the text needs
  const float inner = boxW - style.margins.left - style.margins.right;
  // Preferred width and height include the margins, so they are held against the whole box, while
  // line widths are held against the inner room. The 0.01 absorbs float rounding.
  if (!style.wordWrapping && PreferredTextWidth(text, style) > boxW + 0.01f) return false;
  if (PreferredTextHeight(text, style, boxW) > boxH + 0.01f) return false;
  const TextLayoutResult layout = LayoutText(text, style, boxW, boxH);
  if (maxLines > 0 && layout.lines.size() > static_cast<std::size_t>(maxLines)) return false;
  for (const TextLine& line : layout.lines) {
    // A word broken between characters ends a line neither at a space nor at the paragraph end.
    const bool atBreak = line.textEnd == text.size() || text[line.textEnd] == ' ' || text[line.textEnd] == '\n';
    if (!atBreak || line.width > inner + 0.01f) return false;
  }
  return true;
}

TEST(TextLayout, AutoSizePicksTheLargestStepThatFits) {
  const struct {
    const char* name;
    const char* text;
    bool wrap;
    int maxLines;
    // With height, margins and limits this decides which constraint binds: the row named for the
    // height has a box 2000 wide and only 70 high.
    float boxW;
    float boxH;
    float min;
    // If it is below the minimum it wins: 90 and 60 give 60.
    float max;
    TextMargins margins;
    float expectedSize;  // 0: somewhere strictly between the bounds
  } Data[] = {
      {"short label stays at the maximum", "Shop", false, 0, 340, 170, 46, 64, {36, 0, 36, 16}, 64},
      {"one-line label shrinks to the width", "Keep Playing +60s", false, 0, 720, 280, 46, 76, {56, 30, 56, 120}, 0},
      {"height limits a one-line label", "Amount", false, 0, 2000, 70, 24, 84, {}, 0},
      {"wrapped text shrinks to the height",
       "Your progress in this level will be lost.",
       true,
       0,
       760,
       200,
       30,
       84,
       {},
       0},
      {"wrapped text shrinks to the line limit",
       "Your progress in this level will be lost.",
       true,
       2,
       760,
       2000,
       30,
       84,
       {},
       0},
      {"a long word shrinks instead of breaking", "Supercalifragilistic", true, 0, 500, 1000, 20, 84, {}, 0},
      {"nothing fits: the minimum", "This label is far too long for its little box", false, 0, 300, 80, 46, 64, {}, 46},
      {"minimum above maximum reads as the maximum", "OK", false, 0, 400, 400, 90, 60, {}, 60},
  };
  for (const auto& row : Data) {
    SCOPED_TRACE(row.name);
    TextStyle style = Style(999);  // ignored while auto-sizing
    style.autoSize = true;
    style.autoSizeMin = row.min;
    style.autoSizeMax = row.max;
    style.wordWrapping = row.wrap;
    style.maxLines = row.maxLines;
    style.margins = row.margins;
    // Makes a failure to fit visible: a text too long even at the smallest size is cut and gets an
    // ellipsis.
    style.overflow = TextOverflow::Ellipsis;
    const TextLayoutResult layout = LayoutText(row.text, style, row.boxW, row.boxH);
    const float size = layout.fontSize;
    if (row.expectedSize > 0) {
      EXPECT_EQ(size, row.expectedSize);
    } else {
      EXPECT_GT(size, row.min);
      EXPECT_LT(size, row.max);
    }
    // Glyphs carry the size they are to be drawn at, which must be the chosen one and not the 999
    // from the style.
    for (const auto& g : layout.glyphs) EXPECT_EQ(g.pixelSize, size);
    const bool fits = FitsAt(row.text, style, size, row.boxW, row.boxH);
    // Above the lower bound a size may be chosen only if it fits. At the bound itself the text may
    // still be too big, since there is nothing smaller to try. The min covers the row whose bounds
    // are swapped.
    if (size > std::min(row.min, row.max)) {
      EXPECT_TRUE(fits) << size;
    }
    EXPECT_EQ(layout.truncated, !fits);
    EXPECT_EQ(AnyEllipsisGlyph(layout), !fits);
    // One step more must fail, which makes the chosen size the largest that fits. At the maximum
    // there is no larger step to test.
    if (size < row.max) {
      EXPECT_FALSE(FitsAt(row.text, style, size + AutoSizeStep, row.boxW, row.boxH)) << size;
    }
    EXPECT_EQ(LayoutText(row.text, style, row.boxW, row.boxH).fontSize, size);  // deterministic
  }
}

// A negative minimum, a maximum of a billion and a NaN spacing must still end in an ordinary size,
// and the search must finish.
TEST(TextLayout, AbsurdSizingInputsStayBounded) {
  TextStyle style = Style();
  style.autoSize = true;
  style.autoSizeMin = -50;
  style.autoSizeMax = 1e9f;
  style.lineSpacing = std::nanf("");
  const TextLayoutResult huge = LayoutText("OK", style, 400, 400);
  EXPECT_TRUE(FitsAt("OK", style, huge.fontSize, 400, 400));
  // The box sets the size, not the huge maximum: one step larger no longer fits.
  EXPECT_FALSE(FitsAt("OK", style, huge.fontSize + AutoSizeStep, 400, 400));
  EXPECT_NEAR(huge.lineHeight, LineHeight(huge.fontSize), 1e-3);  // NaN spacing reads as none

  const TextLayoutResult nothingFits = LayoutText("OK", style, 0, 0);
  // Nothing fits a box without area, so the lower bound is taken, and a minimum of -50 is raised
  // to 1.
  EXPECT_EQ(nothingFits.fontSize, 1);
  EXPECT_EQ(nothingFits.lines.size(), 2u);  // a zero-wide box still takes a character per line
}

TEST(TextLayout, MultibyteTextKeepsByteOffsetsOnCharacterBoundaries) {
  const struct {
    const char* name;
    const char* text;
    // Byte offset where each glyph's character starts. In the first row the accented letter starts
    // at 3 and has two bytes; in the last, the three-byte euro sign at 1 puts the ellipsis at 4.
    std::vector<std::uint32_t> expectedClusters;
  } Data[] = {
      {"Caf\xC3\xA9", "Caf\xC3\xA9", {0, 1, 2, 3}},
      {"Gr\xC3\xB6\xC3\x9F"
       "e",
       "Gr\xC3\xB6\xC3\x9F"
       "e",
       {0, 1, 2, 4, 6}},
      {"euro and ellipsis", "5\xE2\x82\xAC\xE2\x80\xA6", {0, 1, 4}},
  };
  for (const auto& row : Data) {
    SCOPED_TRACE(row.name);
    const TextLayoutResult layout = LayoutText(row.text, Style(), 1000, 200);
    ASSERT_EQ(layout.lines.size(), 1u);
    // The end is the length in bytes, not in characters: five for the first row.
    EXPECT_EQ(layout.lines[0].textEnd, std::string_view(row.text).size());
    std::vector<std::uint32_t> clusters;
    for (const auto& g : layout.glyphs) {
      clusters.push_back(g.cluster);
      EXPECT_NE(g.glyphIndex, 0u);
      // Each glyph names its font by plain pointer, so it can be drawn without going back to the
      // style.
      EXPECT_EQ(g.font, DefaultFont().get());
    }
    EXPECT_EQ(clusters, row.expectedClusters);
  }
}

TEST(TextLayout, EmptyTextAndUnusableStylesGiveEmptyResults) {
  TextStyle withMargins = Style();
  withMargins.margins = {10, 20, 30, 40};
  const TextLayoutResult empty = LayoutText("", withMargins, 300, 100);
  EXPECT_TRUE(empty.lines.empty());
  EXPECT_TRUE(empty.glyphs.empty());
  // The margins are left out of the size here too, although the preferred measurements below
  // include them.
  EXPECT_EQ(empty.size, Vector2(0, 0));
  EXPECT_FALSE(empty.truncated);
  EXPECT_EQ(empty.fontSize, 60);
  // Only the margins remain: 10 + 30 across here, and 20 + 40 down in the next check.
  EXPECT_EQ(PreferredTextWidth("", withMargins), 40);
  EXPECT_EQ(PreferredTextHeight("", withMargins, 300), 60);

  TextStyle autoSized = Style();
  autoSized.autoSize = true;
  autoSized.autoSizeMin = 20;
  autoSized.autoSizeMax = 50;
  // With no text nothing limits the size, so the maximum is taken even in a box of 10 by 10.
  EXPECT_EQ(LayoutText("", autoSized, 10, 10).fontSize, 50);

  // Styles that cannot be laid out at all. They must give an empty layout and zero measurements
  // rather than an error.
  const struct {
    const char* name;
    TextStyle style;
  } Unusable[] = {
      {"no font",
       [] {
         TextStyle s = Style();
         s.font = nullptr;
         return s;
       }()},
      {"zero size", Style(0)},
      {"negative size", Style(-5)},
      {"not a number", Style(std::nanf(""))},
  };
  for (const auto& row : Unusable) {
    SCOPED_TRACE(row.name);
    const TextLayoutResult layout = LayoutText("Hello", row.style, 300, 100);
    EXPECT_TRUE(layout.lines.empty());
    EXPECT_TRUE(layout.glyphs.empty());
    EXPECT_EQ(PreferredTextWidth("Hello", row.style), 0);
    EXPECT_EQ(PreferredTextHeight("Hello", row.style, 300), 0);
  }
}

}  // namespace
