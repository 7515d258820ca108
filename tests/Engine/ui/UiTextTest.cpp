/*
 * Checks how a UiText wraps, cuts, shrinks and measures its string in boxes of known size, with
 * the shared test font. MakeText builds a text under a screen canvas, then a test changes settings
 * and reads back the layout, the shown font size or the preferred sizes. Several tests change a
 * setting or the box after a first read, so a result kept from before the change would fail them.
 */
#include "ui/UiText.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "TestFonts.h"
#include "ui/Canvas.h"
#include "ui/UiObject.h"

namespace {
using namespace engine;
using quarvel::testing::DefaultFont;

class UiTextTest : public quarvel::testing::EngineFixture {
 protected:
  // Wrapping, overflow and alignment stay at the component's defaults, so a test that needs
  // another mode sets it after this call.
  UiText& MakeText(std::string value, Vector2 box, float size = 60) {
    SceneObject& object = CreateUiObject("Text", &canvas.Owner());
    RectangleOf(object)->SetSizeDelta(box);
    UiText& text = object.AddComponent<UiText>();
    text.SetFont(DefaultFont());
    text.SetFontSize(size);
    text.SetText(std::move(value));
    return text;
  }
  // Google Test builds a new fixture object for each test, so no text is left over from the one
  // before.
  Canvas& canvas = CreateScreenCanvas("Canvas");
};

TEST_F(UiTextTest, WrapsOrCutsToItsBox) {
  ASSERT_TRUE(DefaultFont());
  const std::string sentence = "Not enough coins. Get more in the Shop.";
  struct Case {
    const char* name;
    bool wrap;
    TextOverflow overflow;
    int lines;
    bool truncated;
    bool ellipsis;
  } cases[] = {
      {"wrapped onto several lines", true, TextOverflow::Overflow, 3, false, false},
      {"one line cut with an ellipsis", false, TextOverflow::Ellipsis, 1, true, true},
      {"one line running past the box", false, TextOverflow::Overflow, 1, false, false},
  };
  // Truncated means that text was left out: the single line that runs past the 500-unit box in
  // Overflow mode is therefore not truncated.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UiText& text = MakeText(sentence, {500, 400});
    text.SetWordWrapping(c.wrap);
    text.SetOverflow(c.overflow);
    const TextLayoutResult& layout = text.Layout();
    EXPECT_EQ(static_cast<int>(layout.lines.size()), c.lines);
    EXPECT_EQ(text.IsTruncated(), c.truncated);
    EXPECT_EQ(layout.lines.back().ellipsis, c.ellipsis);
  }
}

// The box is 2000 high so that the limit of three, not the height, ends the text. A limit of 0
// means no limit.
TEST_F(UiTextTest, LineLimitEndsTheLastShownLineInAnEllipsis) {
  UiText& text = MakeText("one two three four five six seven eight nine ten eleven twelve", {300, 2000});
  text.SetOverflow(TextOverflow::Ellipsis);
  text.SetMaxLines(3);
  EXPECT_EQ(text.Layout().lines.size(), 3u);
  EXPECT_TRUE(text.Layout().lines.back().ellipsis);
  text.SetMaxLines(0);
  EXPECT_GT(text.Layout().lines.size(), 3u);
}

TEST_F(UiTextTest, AutoSizeShrinksWithinItsBoundsAndFollowsTheBox) {
  UiText& text = MakeText("Keep Playing +60s", {600, 150});
  text.SetWordWrapping(false);
  text.SetOverflow(TextOverflow::Ellipsis);
  text.SetAutoSize(true);
  text.SetAutoSizeRange(46, 84);
  // The text is too wide for 600 units at 84 but fits before the size falls below 46, so nothing
  // has to be cut.
  const float shrunk = text.ShownFontSize();
  EXPECT_GE(shrunk, 46);
  EXPECT_LT(shrunk, 84);
  EXPECT_FALSE(text.IsTruncated());

  // A wider box lets it grow to the maximum: the cached layout must notice the new size.
  text.Rectangle().SetSizeDelta({2000, 150});
  EXPECT_FLOAT_EQ(text.ShownFontSize(), 84);

  // Below the minimum it stops at the minimum and the overflow mode cuts it.
  text.Rectangle().SetSizeDelta({150, 150});
  EXPECT_FLOAT_EQ(text.ShownFontSize(), 46);
  EXPECT_TRUE(text.IsTruncated());
}

TEST_F(UiTextTest, PreferredSizesMeasureTheWholeText) {
  UiText& text = MakeText("Tap again to unlock for 100 coins", {400, 80});
  text.SetMargins({10, 0, 10, 0});
  const float oneLine = text.PreferredWidth();
  EXPECT_FLOAT_EQ(oneLine, PreferredTextWidth(text.Text(), text.Style()));
  text.SetFontSize(30);
  // The side margins, 10 + 10, are part of the preferred width but do not scale with the font.
  // They come off both sides first, so that going from 60 to 30 halves what remains.
  EXPECT_NEAR(text.PreferredWidth() - 20, (oneLine - 20) / 2, 0.5f);  // linear in the size

  text.SetWordWrapping(true);
  const float oneLineHeight = text.PreferredHeightAt(10000);
  // A width of 10000 holds the text on one line, while 200 needs more than two lines' height.
  EXPECT_GT(text.PreferredHeightAt(200), 2 * oneLineHeight);
  // The box height never cuts the measurement.
  EXPECT_FLOAT_EQ(text.PreferredHeight(), text.PreferredHeightAt(400));
}

TEST_F(UiTextTest, StyleFieldsReachTheLayout) {
  UiText& text = MakeText("Shop", {400, 200});
  text.SetAlignment(HorizontalAlignment::Center, VerticalAlignment::Middle);
  text.SetMaterial(FontMaterial::OnButton);
  const TextLayoutResult& centred = text.Layout();
  ASSERT_EQ(centred.lines.size(), 1u);
  // Equal gaps on both sides mean x + width + x adds up to the box width of 400.
  EXPECT_NEAR(centred.lines[0].x * 2 + centred.lines[0].width, 400, 0.5f);
  EXPECT_EQ(text.Material(), FontMaterial::OnButton);
  text.SetAlignment(HorizontalAlignment::Left, VerticalAlignment::Top);
  EXPECT_FLOAT_EQ(text.Layout().lines[0].x, 0);
}

}  // namespace
