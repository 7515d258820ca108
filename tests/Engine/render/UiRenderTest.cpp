// Canvases drawn for real and read back: image colours and group alpha, nine-slicing, canvas and
// hierarchy order, masks, text from the glyph atlas, and a curtain over the 3D view; frames that
// change nothing skipped where asked, and the 3D picture kept under a changing overlay, or the
// last frame under a partly changed one, the same as drawn again.
#include <gtest/gtest.h>

#include <functional>

#include "RenderTestSupport.h"
#include "core/FileIo.h"
#include "core/SceneObject.h"
#include "render/PngWriter.h"
#include "resources/MeshPrimitives.h"
#include "scene/Camera.h"
#include "scene/MeshRenderer.h"
#include "text/Font.h"
#include "ui/Canvas.h"
#include "ui/CanvasScaler.h"
#include "ui/GroupFader.h"
#include "ui/Image.h"
#include "ui/Mask.h"
#include "ui/RectangleTransform.h"
#include "ui/UiText.h"

namespace quarvel::testing {
namespace {

using engine::Color;
using engine::SceneObject;
using engine::Vector2;

class UiRenderTest : public RenderFixture {
 protected:
  // A canvas of one unit per pixel, so that rectangles are screen pixels.
  SceneObject& MakeCanvas(const char* name, int sortingOrder = 0) {
    auto& object = SceneObject::Create(name);
    object.SetLayer(SceneObject::UiLayer);
    auto& scaler = object.AddComponent<engine::CanvasScaler>();
    scaler.SetMode(engine::CanvasScaleMode::ConstantPixelSize);
    object.AddComponent<engine::Canvas>().SetSortingOrder(sortingOrder);
    return object;
  }

  // A child rectangle at pixel offsets from its parent's bottom-left corner.
  SceneObject& MakeRect(const char* name, SceneObject& parent, float x, float y, float w, float h) {
    auto& object = SceneObject::Create(name, &parent);
    auto& rt = object.ReplaceTransform<engine::RectangleTransform>();
    rt.SetAnchors({0, 0}, {0, 0});
    rt.SetPivot({0, 0});
    rt.SetSizeDelta({w, h});
    rt.SetAnchoredPosition({x, y});
    return object;
  }

  engine::Image& MakeImage(const char* name, SceneObject& parent, float x, float y, float w, float h, Color color) {
    auto& image = MakeRect(name, parent, x, y, w, h).AddComponent<engine::Image>();
    image.SetColor(color);
    return image;
  }

  // Pixel at (x, y) counted from the bottom left, as the canvas places things.
  static Rgba At(const engine::Texture& frame, int x, int y) { return PixelAt(frame, x, frame.height - 1 - y); }

  // A lit, shadowed box before a floor, seen by the main camera, with edge smoothing (what keeps
  // a 3D picture under the overlay), whatever the context would choose.
  engine::Transform& MakeBoxScene() {
    system().GetRenderer().SetAntialiasing(engine::Antialiasing::EdgeSmoothing);
    auto& cameraObject = SceneObject::Create("Camera");
    cameraObject.GetTransform().SetPosition({0, 0, -5});
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.SetMain(true);
    camera.SetBackgroundColor({0.2f, 0.3f, 0.4f, 1});
    auto& floor = SceneObject::Create("Floor");
    floor.GetTransform().SetPosition({0, 0, 1});
    floor.AddComponent<engine::MeshRenderer>(
        std::make_shared<const engine::Mesh>(engine::MeshPrimitives::Box({6, 6, 0.2f})), Color::White());
    auto& box = SceneObject::Create("Box");
    box.GetTransform().SetPositionAndRotation({0, 0, 0}, engine::EulerDegrees(20, 30, 0));
    box.AddComponent<engine::MeshRenderer>(std::make_shared<const engine::Mesh>(engine::MeshPrimitives::Box({1, 1, 1})),
                                           Color{1, 0.5f, 0, 1});
    return box.GetTransform();
  }
};

TEST_F(UiRenderTest, ImagesTakeTheirColourTimesGroupAlpha) {
  auto& canvas = MakeCanvas("Canvas");
  MakeImage("Green", canvas, 10, 10, 40, 40, {0, 1, 0, 1});
  auto& faded = MakeRect("Faded", canvas, 60, 10, 40, 40);
  faded.AddComponent<engine::GroupFader>().SetAlpha(0.5f);
  MakeImage("Red", faded, 0, 0, 40, 40, {1, 0, 0, 1});
  engine::RenderSettings::SetClearColor({0, 0, 0, 1});
  const auto frame = DrawFrame();

  const Rgba green = At(frame, 30, 30);
  EXPECT_EQ(green.g, 255);
  EXPECT_EQ(green.r, 0);
  const Rgba red = At(frame, 80, 30);
  EXPECT_NEAR(red.r, 128, 3);  // half of red over black
  EXPECT_EQ(red.g, 0);
  const Rgba outside = At(frame, 30, 100);
  EXPECT_EQ(outside.g, 0);
  EXPECT_GE(system().GetRenderer().LastFrameStats().uiQuads, 2);
}

TEST_F(UiRenderTest, SlicedImagesKeepTheirBordersAndStretchTheCentre) {
  // 16 × 16: a 4-pixel red frame around blue, kept as a PNG as textures loaded from files are.
  engine::Texture decoded{"frame", 16, 16, std::vector<std::uint8_t>(16 * 16 * 4), {}};
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const bool frame = x < 4 || y < 4 || x >= 12 || y >= 12;
      std::uint8_t* p = &decoded.pixels[(y * 16 + x) * 4];
      p[0] = frame ? 255 : 0;
      p[1] = 0;
      p[2] = frame ? 0 : 255;
      p[3] = 255;
    }
  const TempFolder folder;
  std::string error;
  ASSERT_TRUE(engine::WritePng(folder.Path() / "frame.png", decoded, error)) << error;
  auto texture = std::make_shared<engine::Texture>(
      engine::Texture{"frame", 16, 16, {}, engine::FileIo::ReadAll(folder.Path() / "frame.png")});
  ASSERT_TRUE(texture->IsEncoded());
  auto& canvas = MakeCanvas("Canvas");
  auto& panel = MakeImage("Panel", canvas, 10, 20, 100, 80, Color::White());
  panel.SetSprite(engine::Sprite::FromTexture(texture, {4, 4, 4, 4}));
  panel.SetType(engine::ImageType::Sliced);
  const auto frame = DrawFrame();

  // Borders stay 4 pixels wide however large the panel is; the centre is stretched blue.
  EXPECT_GT(At(frame, 12, 60).r, 200);   // left border
  EXPECT_GT(At(frame, 107, 60).r, 200);  // right border
  EXPECT_GT(At(frame, 60, 22).r, 200);   // bottom border
  EXPECT_GT(At(frame, 60, 97).r, 200);   // top border
  const Rgba centre = At(frame, 60, 60);
  EXPECT_GT(centre.b, 200);
  EXPECT_LT(centre.r, 30);
  const Rgba insideBorder = At(frame, 20, 60);  // 10 px in: already the centre
  EXPECT_GT(insideBorder.b, 200);
  EXPECT_EQ(system().GetRenderer().CachedTextures(), 1u);
  // Decoded for the upload only: the texture still holds just its file.
  EXPECT_TRUE(texture->IsEncoded());
}

TEST_F(UiRenderTest, CanvasesDrawBySortingOrderThenHierarchyOrder) {
  // The later canvas has the lower order, so the earlier one must still come out on top.
  auto& top = MakeCanvas("Top", 5);
  MakeImage("Red", top, 0, 0, 60, 60, {1, 0, 0, 1});
  auto& bottom = MakeCanvas("Bottom", 0);
  MakeImage("Green", bottom, 0, 0, 120, 200, {0, 1, 0, 1});
  // Within one canvas the later sibling covers the earlier.
  MakeImage("BlueUnder", bottom, 70, 10, 40, 40, {0, 0, 1, 1});
  MakeImage("WhiteOver", bottom, 80, 20, 40, 40, {1, 1, 1, 1});
  const auto frame = DrawFrame();

  const Rgba overlap = At(frame, 30, 30);
  EXPECT_EQ(overlap.r, 255);
  EXPECT_EQ(overlap.g, 0);
  EXPECT_EQ(At(frame, 90, 30).b, 255);
  EXPECT_EQ(At(frame, 90, 30).r, 255);  // white over blue
  EXPECT_EQ(At(frame, 75, 15).r, 0);    // blue where white does not reach
  EXPECT_EQ(At(frame, 75, 15).b, 255);
}

TEST_F(UiRenderTest, MasksClipWhatIsUnderThem) {
  auto& canvas = MakeCanvas("Canvas");
  auto& viewport = MakeRect("Viewport", canvas, 20, 20, 50, 50);
  viewport.AddComponent<engine::Mask>();
  MakeImage("Content", viewport, -20, -20, 120, 200, {1, 1, 0, 1});
  engine::RenderSettings::SetClearColor({0, 0, 0, 1});
  const auto frame = DrawFrame();

  EXPECT_EQ(At(frame, 40, 40).r, 255);
  EXPECT_EQ(At(frame, 10, 40).r, 0);  // left of the mask
  EXPECT_EQ(At(frame, 90, 40).r, 0);  // right of it
  EXPECT_EQ(At(frame, 40, 90).r, 0);  // above it
}

TEST_F(UiRenderTest, TextIsDrawnFromTheGlyphAtlasInsideItsBox) {
  std::string error;
  auto font = engine::FontAsset::Load(QUARVEL_SOURCE_DIR "/Assets/Resources/Fonts/DejaVuSans-Bold.ttf", error);
  ASSERT_NE(font, nullptr) << error;
  auto& canvas = MakeCanvas("Canvas");
  auto& label = MakeRect("Label", canvas, 5, 100, 110, 40).AddComponent<engine::UiText>();
  label.SetFont(font);
  label.SetFontSize(20);
  label.SetText("Quarvel");
  label.SetColor({1, 1, 1, 1});
  label.SetAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Middle);
  engine::RenderSettings::SetClearColor({0, 0, 0, 1});
  const auto frame = DrawFrame();

  int inside = 0, outside = 0;
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x) {
      if (At(frame, x, y).r < 128) continue;
      const bool inBox = x >= 5 && x < 115 && y >= 100 && y < 140;
      (inBox ? inside : outside)++;
    }
  // Bold letters 20 px high cover a good part of the line; nothing spills out of the box.
  EXPECT_GT(inside, 150);
  EXPECT_EQ(outside, 0);
  EXPECT_GT(system().GetRenderer().LastFrameStats().uiQuads, 5);
}

TEST_F(UiRenderTest, AFullScreenCurtainDarkensThe3DView) {
  auto& cameraObject = SceneObject::Create("Camera");
  cameraObject.GetTransform().SetPosition({0, 0, -5});
  auto& camera = cameraObject.AddComponent<engine::Camera>();
  camera.SetMain(true);
  camera.SetBackgroundColor({1, 1, 1, 1});
  auto& canvas = MakeCanvas("Canvas");
  auto& curtain = MakeImage("Curtain", canvas, 0, 0, Width, Height, {0, 0, 0, 1});
  curtain.Rectangle().SetAnchors({0, 0}, {1, 1});
  curtain.Rectangle().SetSizeDelta({0, 0});

  curtain.SetColor({0, 0, 0, 0.5f});
  Rgba seen = At(DrawFrame(), Width / 2, Height / 2);
  EXPECT_NEAR(seen.r, 128, 3);
  curtain.SetColor({0, 0, 0, 1});
  seen = At(DrawFrame(), 3, 3);
  EXPECT_EQ(seen.r, 0);
}

TEST_F(UiRenderTest, AFrameThatChangesNothingIsNeitherDrawnNorPresentedWhereSkippingIsOn) {
  engine::Transform& box = MakeBoxScene();
  auto& canvas = MakeCanvas("Canvas");
  engine::Image& image = MakeImage("Badge", canvas, 10, 10, 30, 20, {0, 1, 0, 1});
  engine::RenderSystem& render = system();
  render.SetSkipUnchangedFrames(true);
  Step();
  ASSERT_TRUE(render.LastFramePresented());
  Step();
  EXPECT_FALSE(render.LastFramePresented());
  EXPECT_EQ(render.SkippedFrames(), 1);

  const struct {
    const char* what;
    std::function<void()> change;
  } changes[] = {
      {"an image moved",
       [&] {
         image.Rectangle().SetAnchoredPosition({11, 10});
       }},
      {"an image's colour",
       [&] {
         image.SetColor({0, 1, 0, 0.5f});
       }},
      {"an image hidden", [&] { image.Owner().SetActive(false); }},
      {"a box turned", [&] { box.SetRotation(engine::EulerDegrees(20, 31, 0)); }},
      {"the background",
       [&] {
         engine::Camera::Main()->SetBackgroundColor({0.2f, 0.3f, 0.5f, 1});
       }},
      {"the key light",
       [] {
         engine::RenderSettings::SetLightDirection({1, -1, 1});
       }},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.what);
    c.change();
    Step();
    EXPECT_TRUE(render.LastFramePresented());
    Step();
    EXPECT_FALSE(render.LastFramePresented());
  }
  // A screenshot is always drawn, and shows the frame as it is.
  EXPECT_FALSE(DrawFrame().pixels.empty());
  EXPECT_TRUE(render.LastFramePresented());
  render.SetSkipUnchangedFrames(false);
  Step();
  EXPECT_TRUE(render.LastFramePresented());
}

TEST_F(UiRenderTest, A3DPictureKeptUnderAChangingOverlayIsTheSameAsOneDrawnAgain) {
  engine::Transform& box = MakeBoxScene();
  auto& canvas = MakeCanvas("Canvas");
  MakeImage("Badge", canvas, 10, 10, 30, 20, {0, 1, 0, 0.5f});
  engine::Image& toast = MakeImage("Toast", canvas, 40, 60, 30, 20, {0, 1, 0, 0.5f});
  toast.Owner().SetActive(false);
  const auto& stats = system().GetRenderer().LastFrameStats();
  const engine::Texture before = DrawFrame();
  const int fullDrawCalls = stats.drawCalls;
  // A quad more is not a change in place, so the overlay is drawn whole, on the kept picture.
  toast.Owner().SetActive(true);
  const engine::Texture kept = DrawFrame();
  ASSERT_EQ(stats.partialPixels, 0);
  ASSERT_EQ(stats.drawCalls, 1) << "only the overlay is drawn on the kept picture (" << fullDrawCalls << " in full)";
  EXPECT_NE(At(kept, 50, 70).g, At(before, 50, 70).g) << "the toast shows over the 3D picture";

  // Away and back: the scene differs from the last one drawn, so it is drawn again in full.
  box.SetPosition({1, 0, 0});
  DrawFrame();
  box.SetPosition({0, 0, 0});
  const engine::Texture drawnAgain = DrawFrame();
  ASSERT_EQ(stats.drawCalls, fullDrawCalls);
  EXPECT_TRUE(kept.pixels == drawnAgain.pixels);
}

TEST_F(UiRenderTest, APartlyChangedOverlayDrawnOverTheLastFrameIsTheSameAsOneDrawnInFull) {
  for (const bool with3d : {false, true}) {
    SCOPED_TRACE(with3d ? "over a 3D picture" : "over the background");
    if (with3d) MakeBoxScene();
    system().GetRenderer().SetAntialiasing(engine::Antialiasing::EdgeSmoothing);
    const auto setBackground = [&](Color c) {
      if (with3d)
        engine::Camera::Main()->SetBackgroundColor(c);
      else
        engine::RenderSettings::SetClearColor(c);
    };
    setBackground({0.2f, 0.3f, 0.4f, 1});
    auto& canvas = MakeCanvas(with3d ? "Canvas3d" : "Canvas");
    MakeImage("Panel", canvas, 5, 5, 100, 150, {1, 1, 1, 0.4f});
    engine::Image& badge = MakeImage("Badge", canvas, 20, 30, 24, 16, {1, 0, 0, 0.8f});
    MakeImage("Over", canvas, 30, 35, 40, 8, {0, 0, 1, 0.6f});
    const auto& stats = system().GetRenderer().LastFrameStats();
    DrawFrame();
    ASSERT_EQ(stats.partialPixels, 0);

    // A pulse: the badge grows about its centre, under the bar that crosses it.
    badge.Rectangle().SetLocalScale(engine::Vector3(1.1f));
    const engine::Texture partial = DrawFrame();
    ASSERT_GT(stats.partialPixels, 0);
    EXPECT_LT(stats.partialPixels, Width * Height / 4);

    // Another background and back: a frame drawn in full of the same scene.
    setBackground({0.5f, 0.3f, 0.4f, 1});
    DrawFrame();
    setBackground({0.2f, 0.3f, 0.4f, 1});
    const engine::Texture full = DrawFrame();
    ASSERT_EQ(stats.partialPixels, 0);
    EXPECT_TRUE(partial.pixels == full.pixels);
    EXPECT_LT(At(partial, 45, 45).g, At(partial, 80, 100).g) << "the grown badge shows past its old edge";
    SceneObject::Destroy(&canvas);
    Step();
  }
}

}  // namespace
}  // namespace quarvel::testing
