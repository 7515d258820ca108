/*
 * Drives a scroll view and a text input field with simulated drags, wheel turns, taps and typing.
 * The scroll tests build a real grid of buttons, so they also cover how scrolling shares the
 * pointer with clicks: a drag must not click the cell it starts on, and a small move must not
 * scroll. The text tests follow focus, the character limit and the end-of-edit event, which is
 * collected in a list to show how often it is raised. Distances given to the driver are pixels and
 * offsets read back are units, two to a pixel.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InputFixture.h"
#include "ui/GridLayout.h"
#include "ui/Mask.h"
#include "ui/ScrollView.h"
#include "ui/TextInputField.h"
#include "ui/UiText.h"

namespace {
using namespace engine;

// The menu's level grid: a masked 1090 × 1256 viewport with 69 cells of 210 in 4 columns, whose
// content is 4668 units high, so it scrolls by up to 3412 units. The screen is at half scale.
class ScrollViewTest : public quarvel::testing::InputFixture {
 protected:
  ScrollViewTest() {
    viewport.SetAnchors({0, 0}, {1, 0.5f});
    // On the 1170 × 2532 canvas the width is 1170 - 40 - 40 = 1090. The bottom is at 350 and the
    // top at 1266 + 340 = 1606, which gives a height of 1256.
    viewport.SetOffsets({40, 350}, {-40, 340});
    viewport.Owner().AddComponent<Mask>();
    viewport.Owner().AddComponent<Image>().SetColor(Color::Clear());
    content.SetAnchors({0, 1}, {1, 1});
    // Anchored and pivoted at the top edge, so the content's y position is exactly the distance
    // scrolled, and 0 means the first row is in view.
    content.SetPivot({0.5f, 1});
    content.SetSizeDelta({0, 0});
    auto& grid = content.Owner().AddComponent<GridLayout>();
    grid.SetCellSize({210, 210});
    grid.SetSpacing({40, 48});
    grid.SetColumnCount(4);
    grid.SetAlignment(ChildAlignment::UpperCenter);
    grid.SetPadding({0, 0, 24, 48});
    grid.SetFitHeightToContent(true);
    // 69 cells in 4 columns make 18 rows: 18 * 210 + 17 * 48 + 24 + 48 = 4668 units. The grid
    // places the cells, so the position passed here does not matter.
    for (int i = 0; i < 69; ++i) cells.push_back(MakeButton("Level", &content.Owner(), {0, 0}, {210, 210}));
    scroll.SetViewport(&viewport);
    scroll.SetContent(&content);
    scroll.SetSensitivity(40);
    // One frame lets the layout place the cells and size the content before a test measures them.
    driver.Frame();
  }
  float Scrolled() const { return content.AnchoredPosition().y; }

  // The order of these members matters: the content is created under the viewport, and the scroll
  // view is added to it.
  RectangleTransform& viewport = CreateUiRectangle("LevelGrid", &canvas.Owner());
  RectangleTransform& content = CreateUiRectangle("Content", &viewport.Owner());
  ScrollView& scroll = viewport.Owner().AddComponent<ScrollView>();
  std::vector<TestButton> cells;
};

TEST_F(ScrollViewTest, DragsAndTheWheelMoveTheContentWithinItsLimits) {
  EXPECT_FLOAT_EQ(content.Size().y, 4668);
  EXPECT_FLOAT_EQ(Scrolled(), 0);
  struct Step {
    const char* name;
    Vector2 dragFrom, dragTo;  // screen pixels; no drag when equal
    float wheel;
    float expected;  // content offset in units
  } steps[] = {
      {"drag up 400 px = 800 units", {292, 300}, {292, 700}, 0, 800},
      {"a notch down moves 40 more", {}, {}, -1, 840},
      {"three notches up come back 120", {}, {}, 3, 720},
      {"a long drag down stops at the top", {292, 700}, {292, 100}, 0, 0},
      {"the wheel stops at the top too", {}, {}, 5, 0},
      {"drags far up stop at the last row", {292, 200}, {292, 1260}, 0, 2120},
      {"and again", {292, 200}, {292, 1260}, 0, 3412},
  };
  // The steps build on each other, each starting from the offset the last one left. The second
  // long drag would reach 2120 + 2120 = 4240 but stops at 4668 - 1256 = 3412.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    if (s.dragFrom != s.dragTo) driver.Drag(s.dragFrom, s.dragTo, 6);
    if (s.wheel != 0) driver.Wheel({292, 489}, s.wheel);
    EXPECT_NEAR(Scrolled(), s.expected, 1e-2f);
  }
  for (const auto& c : cells) EXPECT_EQ(*c.clicks, 0);  // drags never click the cells they start on
}

TEST_F(ScrollViewTest, TheWheelScrollsWhatTheMouseIsOverWithoutAPress) {
  // A desktop mouse hovers: the last press was elsewhere, the wheel turns over the grid.
  driver.Tap({292, 40});
  driver.Wheel({292, 489}, -2);
  EXPECT_NEAR(Scrolled(), 80, 1e-2f);
  // Pixel 40 is unit 80, below the viewport's bottom edge at 350.
  driver.Wheel({292, 40}, -2);
  EXPECT_NEAR(Scrolled(), 80, 1e-2f) << "below the grid the wheel scrolls nothing";
}

TEST_F(ScrollViewTest, TapsStillClickCellsAndFollowTheScroll) {
  driver.TapCentreOf(cells[0].Rect());
  EXPECT_EQ(*cells[0].clicks, 1);
  // Row 5 starts below the viewport; scrolled into view it takes the tap at its new place.
  const RectangleTransform& row5 = cells[20].Rect();
  driver.TapCentreOf(row5);
  // Row 5, counting from 0, starts 24 + 5 * 258 = 1314 units down, past the viewport's 1256, so
  // the mask clips the tap.
  EXPECT_EQ(*cells[20].clicks, 0);
  // 400 pixels scroll by 800 units, which brings the row's top to 514 and into view.
  driver.Drag({292, 300}, {292, 700});
  driver.TapCentreOf(row5);
  EXPECT_EQ(*cells[20].clicks, 1);
}

TEST_F(ScrollViewTest, SmallMovesStillClick) {
  const Vector2 c = TestInputDriver::ScreenCentreOf(cells[1].Rect());
  // One pixel short of the threshold, so the press stays a click and the content does not move.
  driver.Drag(c, c + Vector2(0, Input::DragThreshold - 1), 2);
  EXPECT_EQ(*cells[1].clicks, 1);
  EXPECT_FLOAT_EQ(Scrolled(), 0);
}

TEST_F(ScrollViewTest, ContentShorterThanTheViewportStaysAtTheTop) {
  // Eight cells leave two rows: 24 + 2 * 210 + 48 + 48 = 540 units, less than the viewport's 1256,
  // so there is nothing to scroll.
  for (std::size_t i = 8; i < cells.size(); ++i) cells[i].button->Owner().SetActive(false);
  driver.Frame();
  driver.Drag({292, 300}, {292, 700});
  EXPECT_FLOAT_EQ(Scrolled(), 0);
  driver.Drag({292, 700}, {292, 300});
  EXPECT_FLOAT_EQ(Scrolled(), 0);
}

class TextInputFieldTest : public quarvel::testing::InputFixture {
 protected:
  TextInputFieldTest() {
    fieldObject.AddComponent<Image>();
    field.SetCharacterLimit(128);
    // Records the text handed over at each end of editing, so that both its content and the number
    // of events can be checked.
    field.EndEdit().Add(
        Delegate<void(const std::string&)>::Lambda([this](const std::string& t) { ended.push_back(t); }));
  }
  SceneObject& fieldObject = CreateUiObject("Bg", &canvas.Owner());
  TextInputField& field = fieldObject.AddComponent<TextInputField>();
  RectangleTransform& Rect() { return *RectangleOf(fieldObject); }
  std::vector<std::string> ended;
};

TEST_F(TextInputFieldTest, TypingStopsAtTheCharacterLimit) {
  driver.Type("ignored while not focused");
  EXPECT_EQ(field.Text(), "");
  driver.TapCentreOf(Rect());
  ASSERT_TRUE(field.IsFocused());
  driver.Type(std::string(130, 'a'));
  EXPECT_EQ(field.Text().size(), 128u);
  driver.PressKey(Key::Backspace);
  EXPECT_EQ(field.Text().size(), 127u);
  // A character outside the basic plane takes two of the 128 units: no room for it.
  driver.Type("\xF0\x9F\x8E\x81");
  // 127 + 2 would be 129, so the character is refused whole instead of being split.
  EXPECT_EQ(field.Text().size(), 127u);
  driver.Type("\xC3\xA9");  // é: one unit
  // The limit counts UTF-16 units while size() counts UTF-8 bytes. The two agree for plain ASCII,
  // but é is one unit in two bytes, so the unit count is used from here on.
  EXPECT_EQ(Utf16Length(field.Text()), 128);
  driver.Type("b\n\t");
  EXPECT_EQ(Utf16Length(field.Text()), 128);
  // The last two bytes are still those of é, so neither the letter nor the control characters got
  // in.
  EXPECT_EQ(field.Text().substr(field.Text().size() - 2), "\xC3\xA9");

  // Text set from code is cut at a whole character too.
  field.SetText(std::string(127, 'x') + "\xF0\x9F\x8E\x81");
  // The 127 letters fit, but the last character needs two units and only one is left, so it is
  // dropped entirely.
  EXPECT_EQ(field.Text(), std::string(127, 'x'));
}

TEST_F(TextInputFieldTest, EditingEndsOnceByEnterOrATapElsewhere) {
  driver.TapCentreOf(Rect());
  driver.Type("GIFT-2024");
  driver.PressKey(Key::Enter);
  EXPECT_FALSE(field.IsFocused());
  EXPECT_EQ(ended, (std::vector<std::string>{"GIFT-2024"}));
  // The field has already lost focus, so a second Enter must not report the same edit again.
  driver.PressKey(Key::Enter);
  EXPECT_EQ(ended.size(), 1u);

  field.ActivateInputField();
  EXPECT_TRUE(field.IsFocused());
  driver.Tap({5, 5});  // outside the field
  EXPECT_FALSE(field.IsFocused());
  // Ending by a tap elsewhere raises the event too, even though nothing was typed this time.
  EXPECT_EQ(ended.size(), 2u);
}

TEST_F(TextInputFieldTest, ADestroyedFieldLetsGoOfTheFocusQuietly) {
  field.Select();
  SceneObject::Destroy(&fieldObject);
  driver.Frame();
  EXPECT_EQ(TextInputField::Focused(), nullptr);
  // Destroying a focused field is not an end of editing, so no listener is called for an object on
  // its way out.
  EXPECT_TRUE(ended.empty());
}

TEST_F(TextInputFieldTest, NonInteractableFieldsRefuseFocusAndShowTheText) {
  SceneObject& textObject = CreateUiObject("Text", &fieldObject);
  UiText& shown = textObject.AddComponent<UiText>();
  field.SetTextComponent(&shown);
  field.Select();
  driver.Type("abc");
  EXPECT_EQ(shown.Text(), "abc");

  field.SetInteractable(false);  // ends editing at once
  EXPECT_FALSE(field.IsFocused());
  // Switching the field off in mid-edit still reports the edit, unlike destroying it.
  EXPECT_EQ(ended.size(), 1u);
  driver.TapCentreOf(Rect());
  EXPECT_FALSE(field.IsFocused());
  // Focus from code is refused in the same way as focus by a tap.
  field.Select();
  EXPECT_FALSE(field.IsFocused());
}

}  // namespace
