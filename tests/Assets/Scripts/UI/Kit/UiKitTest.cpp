/*
 * Checks the helpers that build interface parts from a shared skin: coin formatting, placing
 * rectangles, styling texts and buttons, and fitting the safe area. The skin is cached statically
 * and read while a part is built, so a test that wants other colours or materials swaps the cached
 * skin first and builds afterwards. Buttons are tested by tapping them through the canvas, not by
 * calling their actions.
 */
#include "UI/Kit/UiKit.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "../UiFixture.h"
#include "UI/Kit/UiSkin.h"
#include "core/Screen.h"
#include "core/Template.h"
#include "ui/Image.h"
#include "ui/TextInputField.h"

namespace quarvel {
namespace {

using engine::Vector2;

class UiKitTest : public testing::UiFixture {
 protected:
  // The cache is static and outlives the test, so a changed skin would otherwise reach the next
  // one.
  ~UiKitTest() override { UiSkin::SetCached(nullptr); }
  // The shipped skin with some fields changed, in place of the cached one.
  template <class F>
  void UseSkin(F change) {
    // Emptied first, so that Get gives the shipped skin again and not the one changed by an
    // earlier row.
    UiSkin::SetCached(nullptr);
    // A copy is changed, which leaves the shipped object as it was loaded.
    auto skin = std::make_shared<UiSkin>(*UiSkin::Get());
    change(*skin);
    UiSkin::SetCached(skin);
  }
};

TEST(UiKitFormatTest, CoinsAreGroupedByThreeWithoutDecimals) {
  // The lowest int has no positive counterpart in 32 bits, so a formatter that simply negates the
  // value would overflow on the last row.
  const struct {
    std::int32_t value;
    const char* text;
  } cases[] = {
      {0, "0"}, {999, "999"}, {1000, "1,000"}, {1234567, "1,234,567"}, {-1500, "-1,500"}, {INT_MIN, "-2,147,483,648"}};
  for (const auto& c : cases) EXPECT_EQ(UiKit::FormatCoins(c.value), c.text) << c.value;
}

TEST_F(UiKitTest, TheShippedSkinProvidesEveryField) {
  std::vector<std::string> problems;
  const auto skin = LoadUiSkin(UiSkin::ResourcePath, &problems);
  ASSERT_NE(skin, nullptr);
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(problems.empty()) << problems.front();
  for (const auto& sprite : {skin->panel, skin->buttonPrimary, skin->buttonRound, skin->iconPlus, skin->iconClose,
                             skin->iconCoin, skin->iconMagnet, skin->iconUndo, skin->iconShuffle, skin->iconCheck,
                             skin->toastBackground, skin->titleRibbon, skin->card, skin->levelCurrent})
    ASSERT_TRUE(sprite && sprite->texture);
  // What is drawn sliced stretches cleanly.
  for (const auto& sliced : {skin->panel, skin->buttonPrimary, skin->toastBackground, skin->card})
    EXPECT_TRUE(sliced->HasBorders());
  ASSERT_NE(skin->font, nullptr);
  EXPECT_EQ(skin->sizeTitle, 132);
  EXPECT_EQ(skin->sizeCaption, 46);

  ASSERT_NE(skin->giftCodePanel, nullptr);
  engine::SceneObject& panel = skin->giftCodePanel->Instantiate();
  EXPECT_NE(panel.GetComponent<engine::Canvas>(), nullptr);
  // The parts are found by path, so renaming or moving one inside the panel breaks the lookup.
  engine::SceneObject& openAnim = At(panel, "OpenAnim");
  EXPECT_NE(At(openAnim, "RedeemCodePanel/Bg").GetComponent<engine::TextInputField>(), nullptr);
  EXPECT_NE(At(openAnim, "ClaimBtn").GetComponent<engine::Button>(), nullptr);
  EXPECT_NE(At(openAnim, "CloseBtn").GetComponent<engine::Button>(), nullptr);
}

TEST_F(UiKitTest, PlaceNeverGivesAFixedSizeTextABoxLowerThanItsLine) {
  // A fixed text of size 60 needs a line of 78, 1.3 times its size, so the requested 40 is raised.
  // Auto-sized text can shrink to fit and keeps 40, as does a rectangle without text.
  const struct {
    const char* name;
    bool hasText;
    bool autoSize;
    float height;
  } cases[] = {{"text", true, false, 78}, {"auto-sized text", true, true, 40}, {"no text", false, false, 40}};
  for (const auto& c : cases) {
    auto& rt = UiKit::Rect(c.name, CanvasRect());
    if (c.hasText) {
      auto& text = rt.Owner().AddComponent<engine::UiText>();
      // Set before Place, whose minimum height depends on both settings.
      text.SetFontSize(60);
      text.SetAutoSize(c.autoSize);
    }
    UiKit::Place(rt, {0.5f, 1}, {10, -20}, {300, 40});
    // Only the height may be raised; the width, anchors and position stay as requested.
    EXPECT_EQ(rt.Size(), Vector2(300, c.height)) << c.name;
    EXPECT_EQ(rt.AnchorMin(), Vector2(0.5f, 1)) << c.name;
    EXPECT_EQ(rt.AnchorMax(), Vector2(0.5f, 1)) << c.name;
    EXPECT_EQ(rt.AnchoredPosition(), Vector2(10, -20)) << c.name;
  }
}

TEST_F(UiKitTest, TextsTakeTheSkinsColoursAndMaterials) {
  // Button text takes the button material, or the panel's when there is none. Panel text does not
  // borrow in the other direction: in the last row a button material is set, yet the font's own is
  // used.
  const struct {
    const char* name;
    std::optional<engine::FontMaterial> onPanel, onButton;
    bool buttonText;
    engine::FontMaterial material;
    bool buttonColour;
  } cases[] = {
      {"button, no button material: the panel one", engine::FontMaterial::OnPanel, std::nullopt, true,
       engine::FontMaterial::OnPanel, true},
      {"button with its material", engine::FontMaterial::OnPanel, engine::FontMaterial::OnButton, true,
       engine::FontMaterial::OnButton, true},
      {"panel", engine::FontMaterial::OnPanel, engine::FontMaterial::OnButton, false, engine::FontMaterial::OnPanel,
       false},
      {"panel without a material: the font's own", std::nullopt, engine::FontMaterial::OnButton, false,
       engine::FontMaterial::Default, false},
  };
  for (const auto& c : cases) {
    UseSkin([&](UiSkin& s) {
      s.fontOnPanel = c.onPanel;
      s.fontOnButton = c.onButton;
    });
    // Fetched after the swap, so the expected colours come from the same skin the text was built
    // with.
    const auto skin = UiSkin::Get();
    auto& text = UiKit::Text(CanvasRect(), "T", "Hello", 50, c.buttonText);
    EXPECT_EQ(text.Material(), c.material) << c.name;
    const engine::Color want = c.buttonColour ? skin->textOnButton : skin->textOnPanel;
    EXPECT_EQ(text.GetColor().r, want.r) << c.name;
    EXPECT_EQ(text.GetColor().g, want.g) << c.name;
    EXPECT_EQ(text.Font(), skin->font);
    EXPECT_FALSE(text.WordWrapping());
    // A label that caught taps would keep them from the button beneath it.
    EXPECT_FALSE(text.TapTarget());
    EXPECT_EQ(text.Overflow(), engine::TextOverflow::Ellipsis);
  }
}

TEST_F(UiKitTest, ButtonsRunTheirActionWhenTappedAndCarryTheirLabel) {
  int primary = 0, panel = 0, icon = 0;
  auto& a = UiKit::PrimaryButton(CanvasRect(), "A", "Play", [&] { ++primary; });
  // The three centres lie 600 apart and no button is taller than 200, so a tap can reach just one
  // of them.
  UiKit::Place(*engine::RectangleOf(a.Owner()), {0.5f, 0.5f}, {0, 600}, {600, 200});
  auto& b = UiKit::PanelButton(CanvasRect(), "B", "Shop", [&] { ++panel; });
  UiKit::Place(*engine::RectangleOf(b.Owner()), {0.5f, 0.5f}, {0, 0}, {400, 200});
  auto& c = UiKit::IconButton(CanvasRect(), "C", UiSkin::Get()->buttonRound, UiSkin::Get()->iconPlus, [&] { ++icon; });
  UiKit::Place(*engine::RectangleOf(c.Owner()), {0.5f, 0.5f}, {0, -600}, {160, 160});
  Tap(a.Owner());
  Tap(b.Owner());
  Tap(b.Owner());
  Tap(c.Owner());
  EXPECT_EQ(primary, 1);
  EXPECT_EQ(panel, 2);
  EXPECT_EQ(icon, 1);

  const auto skin = UiSkin::Get();
  const engine::UiText* label = UiKit::LabelOf(a);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->Owner().Name(), "Label");
  EXPECT_EQ(label->Text(), "Play");
  EXPECT_EQ(label->FontSize(), skin->sizeButton);
  EXPECT_EQ(label->Margins(), (engine::TextMargins{40, 10, 40, 22}));
  EXPECT_EQ(label->GetColor().r, skin->textOnButton.r);
  EXPECT_EQ(UiKit::LabelOf(b)->Margins(), (engine::TextMargins{36, 0, 36, 16}));
  EXPECT_EQ(UiKit::LabelOf(b)->GetColor().r, skin->textOnPanel.r);
  EXPECT_EQ(a.Owner().GetComponent<engine::Image>()->GetSprite(), skin->buttonPrimary);
  EXPECT_EQ(a.Owner().GetComponent<engine::Image>()->Type(), engine::ImageType::Sliced);
  EXPECT_EQ(b.Owner().GetComponent<engine::Image>()->GetSprite(), skin->panel);

  // The icon is inset by 22 on every side and lets taps through to its button.
  const engine::SceneObject* iconObject = c.Owner().Find("Icon");
  ASSERT_NE(iconObject, nullptr);
  // 160 less 22 on both sides leaves 116.
  EXPECT_EQ(engine::RectangleOf(*iconObject)->Size(), Vector2(116, 116));
  EXPECT_FALSE(iconObject->GetComponent<engine::Image>()->TapTarget());
}

TEST_F(UiKitTest, AnIconButtonWithoutAnIconHasNoIconChild) {
  // A null icon and a null action are both accepted when the button is built.
  auto& button = UiKit::IconButton(CanvasRect(), "Close", UiSkin::Get()->iconClose, nullptr, nullptr);
  EXPECT_EQ(button.Owner().Find("Icon"), nullptr);
  // Here the sprite is the whole picture and is drawn unsliced, so its aspect must be kept or an
  // oblong rectangle would distort it.
  EXPECT_EQ(button.Owner().GetComponent<engine::Image>()->Type(), engine::ImageType::Simple);
  EXPECT_TRUE(button.Owner().GetComponent<engine::Image>()->PreserveAspect());
}

TEST_F(UiKitTest, FitSafeAreaAnchorsToTheSafePartOfTheScreen) {
  auto& rt = UiKit::Rect("Safe", CanvasRect());
  UiKit::FitSafeArea(rt);
  // With no insets the safe part is the whole screen: anchors from 0 to 1 and no offsets.
  EXPECT_EQ(rt.AnchorMin(), Vector2(0, 0));
  EXPECT_EQ(rt.AnchorMax(), Vector2(1, 1));
  EXPECT_EQ(rt.OffsetMin(), Vector2(0, 0));

  engine::Screen::SetSize(1000, 2000);
  engine::Screen::SetSafeAreaInsets(0, 100, 0, 200);
  // Anchors are fractions of the screen height: 100 / 2000 gives 0.05 at the bottom, and 1 - 200 /
  // 2000 gives 0.9 at the top. The second call on the same rectangle replaces the first result.
  UiKit::FitSafeArea(rt);
  EXPECT_EQ(rt.AnchorMin(), Vector2(0, 0.05f));
  EXPECT_EQ(rt.AnchorMax(), Vector2(1, 0.9f));
}

}  // namespace
}  // namespace quarvel
