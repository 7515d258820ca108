/*
 * Checks how canvases turn screen pixels into layout units and what follows from that for the
 * objects below them. The scale comes from the reference size of 1170 × 2532, and the canvas
 * measures the screen size divided by that scale. Later tests cover resizing, drawing order, the
 * safe area, and how alpha and clipping build up through parents. Most pixel values rest on the
 * fixture's starting screen of 585 × 1266, where one unit is half a pixel.
 */
#include "ui/Canvas.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "core/Screen.h"
#include "ui/CanvasScaler.h"
#include "ui/GroupFader.h"
#include "ui/Image.h"
#include "ui/Mask.h"
#include "ui/SafeArea.h"
#include "ui/UiObject.h"
#include "ui/UiSystem.h"

namespace {
using namespace engine;
using CanvasTest = quarvel::testing::EngineFixture;

TEST_F(CanvasTest, ScalesFromTheReferenceResolution) {
  constexpr auto Match = CanvasScaleMode::ScaleWithScreenSize;
  constexpr auto Fit = CanvasScaleMode::FitReference;
  struct Case {
    const char* name;
    int width, height;
    CanvasScaleMode mode;
    float match;
    float scale;
    Vector2 units;
  } cases[] = {
      {"half reference, height", 585, 1266, Match, 1, 0.5f, {1170, 2532}},
      {"wide desktop window, height", 1080, 1920, Match, 1, 1920.0f / 2532, {1080 * 2532.0f / 1920, 2532}},
      {"wide desktop window, width", 1080, 1920, Match, 0, 1080.0f / 1170, {1170, 1920 * 1170.0f / 1080}},
      // Between: 2 ^ mean(log2(2), log2(0.5)) = 1.
      {"twice as wide and half as high, between", 2340, 1266, Match, 0.5f, 1, {2340, 1266}},
      // Fitting takes the tighter side, whatever the match says.
      {"fit, half reference", 585, 1266, Fit, 0, 0.5f, {1170, 2532}},
      {"fit, narrower than the reference: its width", 400, 1300, Fit, 1, 400.0f / 1170, {1170, 1300 * 1170.0f / 400}},
      {"fit, wider than the reference: its height", 960, 1280, Fit, 0, 1280.0f / 2532, {960 * 2532.0f / 1280, 2532}},
  };
  // Example for fitting: 400 × 1300 gives 400 / 1170 = 0.342 for the width and 1300 / 2532 = 0.513
  // for the height. The smaller one wins, so the whole reference area stays on screen, and the
  // height grows to about 3803 units.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen::SetSize(c.width, c.height);
    Canvas& canvas = CreateScreenCanvas(c.name, 0, c.match);
    canvas.Owner().GetComponent<CanvasScaler>()->SetMode(c.mode);
    // The mode is set after the canvas was created, so the layout is refreshed before any size is
    // read.
    canvas.Refresh();
    EXPECT_NEAR(canvas.ScaleFactor(), c.scale, 1e-4f);
    EXPECT_NEAR(canvas.Rectangle().Size().x, c.units.x, 0.05f);
    EXPECT_NEAR(canvas.Rectangle().Size().y, c.units.y, 0.05f);
    // In world space the canvas is measured in pixels again: units times scale must give back the
    // whole screen, starting at its corner (0, 0).
    const UiRect screen = canvas.Rectangle().WorldRect();
    EXPECT_NEAR(screen.x, 0, 1e-3f);
    EXPECT_NEAR(screen.y, 0, 1e-3f);
    EXPECT_NEAR(screen.width, static_cast<float>(c.width), 0.05f);
    EXPECT_NEAR(screen.height, static_cast<float>(c.height), 0.05f);
  }
}

TEST_F(CanvasTest, FollowsTheWindowWhenItIsResized) {
  Canvas& canvas = CreateScreenCanvas("Canvas");
  RectangleTransform& button = CreateUiRectangle("Button", &canvas.Owner());
  button.SetAnchor({0.5f, 0});
  button.SetAnchoredPosition({0, 230});
  button.SetSizeDelta({340, 170});
  // The button is anchored to the middle of the bottom edge and y points up, so 230 units at scale
  // 0.5 put its centre 115 px above that edge.
  EXPECT_NEAR(button.WorldCenter().y, 115, 1e-3f);
  Screen::SetSize(1080, 1920);
  // The layout update picks up the new screen size by itself. The scale becomes 1920 / 2532, about
  // 0.758, so the button rises to about 174 px and stays centred on the wider screen.
  UpdateUiLayout();
  EXPECT_NEAR(button.WorldCenter().y, 230 * 1920.0f / 2532, 1e-3f);
  EXPECT_NEAR(button.WorldCenter().x, 540, 1e-3f);
}

TEST_F(CanvasTest, RootCanvasesDrawBySortingOrder) {
  Canvas& toast = CreateScreenCanvas("Toast", 32000);
  Canvas& menu = CreateScreenCanvas("Menu", 0);
  Canvas& boot = CreateScreenCanvas("Boot", 0);
  SceneObject& nested = CreateUiObject("Nested", &menu.Owner());
  nested.AddComponent<Canvas>();
  const auto order = Canvas::RootCanvasesInOrder();
  // Stops the test here if the count is wrong, since the lines below index the list. The nested
  // canvas is left out because it has a canvas above it.
  ASSERT_EQ(order.size(), 3u);
  // Menu and Boot share sorting order 0, and the one created first comes first. Toast was created
  // before both, but its higher order puts it last, in front.
  EXPECT_EQ(order[0], &menu);
  EXPECT_EQ(order[1], &boot);
  EXPECT_EQ(order[2], &toast);

  // Drawing order: canvases back to front, parents before children, siblings in order.
  Image& toastBox = CreateUiObject("Box", &toast.Owner()).AddComponent<Image>();
  SceneObject& panel = CreateUiObject("Panel", &menu.Owner());
  Image& panelImage = panel.AddComponent<Image>();
  Image& icon = CreateUiObject("Icon", &panel).AddComponent<Image>();
  Image& later = CreateUiObject("Later", &menu.Owner()).AddComponent<Image>();
  CreateUiObject("Hidden", &panel).AddComponent<Image>().Owner().SetActive(false);
  // Icon comes before Later because a parent's whole branch is drawn before the parent's next
  // sibling. The box on Toast was made first yet is drawn last, and the inactive object is
  // missing.
  EXPECT_EQ(GraphicsInDrawOrder(), (std::vector<Graphic*>{&panelImage, &icon, &later, &toastBox}));
}

TEST_F(CanvasTest, SafeAreaFitsTheScreensSafeRectangle) {
  Canvas& canvas = CreateScreenCanvas("Canvas");
  SceneObject& safe = CreateUiObject("SafeArea", &canvas.Owner());
  safe.AddComponent<SafeArea>();
  RectangleTransform& rt = *RectangleOf(safe);
  EXPECT_EQ(rt.AnchorMin(), Vector2(0, 0));
  EXPECT_EQ(rt.AnchorMax(), Vector2(1, 1));
  EXPECT_EQ(rt.Size(), Vector2(1170, 2532));

  // A notch of 60 px at the top and 30 px of rounded corners at the bottom.
  Screen::SetSafeAreaInsets(0, 30, 0, 60);
  UpdateUiLayout();
  // The insets go into the anchors as fractions of the screen height: 30 / 1266 at the bottom and
  // (1266 − 60) / 1266 at the top. The offsets stay 0, so the canvas scale plays no part in the
  // result.
  EXPECT_NEAR(rt.AnchorMin().y, 30.0f / 1266, 1e-6f);
  EXPECT_NEAR(rt.AnchorMax().y, 1206.0f / 1266, 1e-6f);
  EXPECT_EQ(rt.OffsetMin(), Vector2(0, 0));
  EXPECT_EQ(rt.OffsetMax(), Vector2(0, 0));
  const UiRect px = rt.WorldRect();
  EXPECT_NEAR(px.y, 30, 1e-3f);
  EXPECT_NEAR(px.height, 1266 - 90, 1e-3f);
}

TEST_F(CanvasTest, EffectiveAlphaMultipliesFadersAndClipRectsIntersectMasks) {
  Canvas& canvas = CreateScreenCanvas("Canvas");
  SceneObject& outer = CreateUiObject("Outer", &canvas.Owner());
  outer.AddComponent<GroupFader>().SetAlpha(0.5f);
  outer.AddComponent<Mask>();
  RectangleOf(outer)->SetSizeDelta({400, 400});
  SceneObject& inner = CreateUiObject("Inner", &outer);
  inner.AddComponent<GroupFader>().SetAlpha(0.4f);
  inner.AddComponent<Mask>();
  // At half a pixel per unit this moves the inner mask 100 px to the right of the outer one's
  // centre, from x 292.5 to 392.5, so that it sticks out past the outer edge.
  RectangleOf(inner)->SetAnchoredPosition({200, 0});
  RectangleOf(inner)->SetSizeDelta({200, 200});
  SceneObject& leaf = CreateUiObject("Leaf", &inner);
  Image& image = leaf.AddComponent<Image>();
  image.SetColor({1, 1, 1, 0.5f});

  // The image's own alpha is multiplied by each fader above it: 0.5 × 0.4 × 0.5 = 0.1. The draw
  // colour carries this product.
  EXPECT_NEAR(image.EffectiveAlpha(), 0.5f * 0.4f * 0.5f, 1e-6f);
  EXPECT_NEAR(image.DrawColor().a, 0.1f, 1e-6f);

  // Outer spans x 192.5..392.5 px, inner 342.5..442.5: they overlap on 342.5..392.5.
  const auto clip = ClipRectOf(leaf);
  // The optional is read below, so an empty one must end the test here.
  ASSERT_TRUE(clip.has_value());
  EXPECT_NEAR(clip->x, 342.5f, 1e-3f);
  EXPECT_NEAR(clip->width, 50, 1e-3f);
  EXPECT_FALSE(ClipRectOf(outer).has_value());  // a mask does not clip its own object
}

}  // namespace
