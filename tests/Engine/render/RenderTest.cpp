// Frames drawn for real (Mesa's software rasterizer under the offscreen driver or Xvfb) and read
// back: lit meshes through the main camera, depth, blending, screenshots.
#include <gtest/gtest.h>

#include <filesystem>

#include <SDL2/SDL.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image.h>
#pragma GCC diagnostic pop

#include "RenderTestSupport.h"
#include "core/SceneObject.h"
#include "resources/MeshPrimitives.h"
#include "scene/Camera.h"
#include "scene/MeshRenderer.h"

namespace quarvel::testing {
namespace {

using engine::Color;
using engine::MeshPrimitives;
using engine::MeshRenderer;
using engine::SceneObject;
using engine::Vector3;

// Draws small scenes with a real renderer and judges them by reading pixels back from the captured
// frame. Setup places a main camera with a pure blue background, so blue at a pixel means nothing
// covered it. A test then adds meshes, runs a frame through DrawFrame or Step, and inspects
// colours or the renderer's frame statistics. Colour limits are mostly wide ranges because
// lighting decides the exact shade, while unlit background is compared exactly. Later tests cover
// captures written to disk, window resizing and the naming of software renderers.
class MeshRenderTest : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    // A skip in the base SetUp returns only from that function, so this one has to stop by itself
    // before building a scene that has no renderer.
    if (IsSkipped()) return;
    // Five units in front of the origin, looking along +z at it.
    auto& cameraObject = SceneObject::Create("Camera");
    cameraObject.GetTransform().SetPosition({0, 0, -5});
    camera = &cameraObject.AddComponent<engine::Camera>();
    camera->SetMain(true);
    camera->SetBackgroundColor({0, 0, 1, 1});
  }

  // Each call wraps its mesh in a new shared object, so two calls never share one. The returned
  // reference lets a test change the renderer before drawing.
  MeshRenderer& AddMesh(const char* name, engine::Mesh mesh, Vector3 position, Color color) {
    auto& object = SceneObject::Create(name);
    object.GetTransform().SetPosition(position);
    return object.AddComponent<MeshRenderer>(std::make_shared<const engine::Mesh>(std::move(mesh)), color);
  }

  // Not owned: the component belongs to the camera's scene object. Null until SetUp has run
  // without skipping.
  engine::Camera* camera = nullptr;
};

TEST_F(MeshRenderTest, DrawsALitMeshOverTheBackground) {
  AddMesh("Ball", MeshPrimitives::Sphere(1.5f, 32, 24), {0, 0, 0}, {1, 0, 0, 1});
  const engine::Texture frame = DrawFrame();
  ASSERT_EQ(frame.width, Width);
  ASSERT_EQ(frame.height, Height);

  const Rgba centre = PixelAt(frame, Width / 2, Height / 2);
  // Red, lit: brighter than ambient alone, not blown out, no other channel.
  EXPECT_GT(centre.r, 120);
  // An upper limit below 255 catches a clipped channel, which would hide the shading.
  EXPECT_LT(centre.r, 250);
  EXPECT_LT(centre.g, 40);
  EXPECT_LT(centre.b, 40);
  // The light comes from above: the upper half of the ball is brighter than the lower half.
  const Rgba upper = PixelAt(frame, Width / 2, Height / 2 - 25);
  // Row 0 is the top of the image, so adding 25 to the middle row moves down, from row 100 to row
  // 125.
  const Rgba lower = PixelAt(frame, Width / 2, Height / 2 + 25);
  EXPECT_GT(upper.r, lower.r + 20);
  // A corner shows the camera's background.
  const Rgba corner = PixelAt(frame, 2, 2);
  EXPECT_EQ(corner.r, 0);
  EXPECT_EQ(corner.g, 0);
  EXPECT_EQ(corner.b, 255);
  // Counts meshes drawn in the frame; the camera object adds none.
  EXPECT_EQ(system().GetRenderer().LastFrameStats().meshes, 1);
}

TEST_F(MeshRenderTest, NearerMeshesHideFartherOnesWhateverTheOrder) {
  // The near box is added first and its front face is at z = -2.5, against 0.5 for the far one.
  // Drawn in this order without a depth test, the red box would cover the green one.
  AddMesh("Near", MeshPrimitives::Box({1, 1, 1}), {0, 0, -2}, {0, 1, 0, 1});
  AddMesh("Far", MeshPrimitives::Box({3, 3, 3}), {0, 0, 2}, {1, 0, 0, 1});
  const Rgba centre = PixelAt(DrawFrame(), Width / 2, Height / 2);
  EXPECT_GT(centre.g, 60);
  EXPECT_LT(centre.r, 20);
}

TEST_F(MeshRenderTest, HiddenAndDisabledRenderersAreNotDrawn) {
  auto& hidden = AddMesh("Hidden", MeshPrimitives::Box({2, 2, 2}), {0, 0, 0}, {1, 1, 1, 1});
  auto& disabled = AddMesh("Disabled", MeshPrimitives::Box({2, 2, 2}), {0, 0, 0}, {1, 1, 1, 1});
  // Two separate switches are tested: this one turns off the whole object, the next only the
  // renderer component. Either white box, if drawn, would raise red at the centre.
  hidden.Owner().SetActive(false);
  disabled.SetEnabled(false);
  const Rgba centre = PixelAt(DrawFrame(), Width / 2, Height / 2);
  EXPECT_EQ(centre.b, 255);
  EXPECT_EQ(centre.r, 0);
}

TEST_F(MeshRenderTest, TranslucentMeshesBlendOverWhatIsBehind) {
  AddMesh("Glass", MeshPrimitives::Box({2, 2, 2}), {0, 0, 0}, {1, 1, 1, 0.5f});
  const Rgba centre = PixelAt(DrawFrame(), Width / 2, Height / 2);
  // Half of the lit white face over half of the blue background.
  EXPECT_GT(centre.r, 40);
  EXPECT_LT(centre.r, 200);
  // Both channels get the same half of the white face, but only blue also gets half of the
  // background. A lit level of 200 would give red 100 and blue about 227; without blending the two
  // would be equal.
  EXPECT_GT(centre.b, centre.r);
}

TEST_F(MeshRenderTest, VertexColoursAndTexturesTintTheMesh) {
  const engine::Mesh box = MeshPrimitives::Box({2, 2, 2});
  // The identity matrix leaves the box in place; Combine is used here to give its vertices a
  // colour.
  auto& renderer = AddMesh("Tinted", MeshPrimitives::Combine({{box, engine::Matrix4(1.0f), Color{0, 1, 1, 1}}}),
                           {0, 0, 0}, {1, 1, 0, 1});
  // Colour (1,1,0) × vertex colour (0,1,1) leaves green; a magenta texture would remove it.
  Rgba centre = PixelAt(DrawFrame(), Width / 2, Height / 2);
  // Channel by channel the product is 1×0, 1×1 and 0×1, so only green survives.
  EXPECT_GT(centre.g, 60);
  EXPECT_LT(centre.r, 10);
  EXPECT_LT(centre.b, 10);

  auto texture = std::make_shared<engine::Texture>();
  texture->width = texture->height = 2;
  // Two by two pixels of four bytes each make 16. The loop then sets red, blue and alpha to 255
  // and leaves green at 0.
  texture->pixels.assign(16, 0);
  for (int i = 0; i < 4; ++i) {
    texture->pixels[i * 4] = texture->pixels[i * 4 + 2] = texture->pixels[i * 4 + 3] = 255;
  }
  renderer.SetTexture(texture);
  centre = PixelAt(DrawFrame(), Width / 2, Height / 2);
  // Green was the only channel left, and the texture multiplies it by 0.
  EXPECT_LT(centre.g, 10);
  EXPECT_EQ(system().GetRenderer().CachedTextures(), 1u);
}

TEST_F(MeshRenderTest, WithoutACameraTheClearColourFillsTheScreen) {
  // No main camera remains, so the ball must not be drawn although it is still in the scene.
  camera->SetMain(false);
  // Yellow differs from the camera's blue in all three channels, so the checks can tell which
  // colour filled the screen. The fixture resets this setting in TearDown.
  engine::RenderSettings::SetClearColor({1, 1, 0, 1});
  AddMesh("Ball", MeshPrimitives::Sphere(1.5f), {0, 0, 0}, {1, 0, 0, 1});
  const Rgba centre = PixelAt(DrawFrame(), Width / 2, Height / 2);
  EXPECT_EQ(centre.r, 255);
  EXPECT_EQ(centre.g, 255);
  EXPECT_EQ(centre.b, 0);
  EXPECT_EQ(system().GetRenderer().LastFrameStats().meshes, 0);
}

TEST_F(MeshRenderTest, AMeshSharedByManyRenderersIsUploadedOnce) {
  // AddMesh is avoided because it would make a separate mesh object for each renderer, which is
  // the opposite of what is tested.
  auto mesh = std::make_shared<const engine::Mesh>(MeshPrimitives::Sphere(0.3f));
  for (int i = 0; i < 5; ++i) {
    auto& object = SceneObject::Create("Ball");
    // Places the balls at x = -2, -1, 0, 1 and 2.
    object.GetTransform().SetPosition({static_cast<float>(i) - 2.0f, 0, 0});
    object.AddComponent<MeshRenderer>(mesh, Color{1, 1, 1, 1});
  }
  DrawFrame();
  EXPECT_EQ(system().GetRenderer().LastFrameStats().meshes, 5);
  EXPECT_EQ(system().GetRenderer().LastFrameStats().uploads, 1);
  EXPECT_EQ(system().GetRenderer().CachedMeshes(), 1u);
  DrawFrame();
  // Statistics cover a single frame: the second draw finds the mesh already uploaded.
  EXPECT_EQ(system().GetRenderer().LastFrameStats().uploads, 0);
}

TEST_F(MeshRenderTest, ScreenshotWritesThePngOfTheFrame) {
  AddMesh("Ball", MeshPrimitives::Sphere(1.5f, 32, 24), {0, 0, 0}, {1, 0, 0, 1});
  TempFolder folder;
  const auto file = folder.Path() / "frame.png";
  // The request takes effect in the next frame, so Step must follow before the result is read.
  system().RequestCapture(file);
  Step();
  // Must hold before the optional is dereferenced below.
  ASSERT_TRUE(system().LastCapture().has_value());
  EXPECT_TRUE(system().LastCapture()->written) << system().LastCapture()->error;

  int w = 0, h = 0, channels = 0;
  // The last argument forces four bytes per pixel whatever the file holds, which the offsets below
  // depend on.
  unsigned char* png = stbi_load(file.c_str(), &w, &h, &channels, 4);
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(w, Width);
  EXPECT_EQ(h, Height);
  // Top row first: the top-left pixel is background, the centre is the red ball.
  const unsigned char* centre = png + (static_cast<std::size_t>(Height / 2) * Width + Width / 2) * 4;
  // For a 120 by 200 image the centre starts at byte (100 * 120 + 60) * 4 = 48240; offsets 0 and 2
  // from there are red and blue.
  EXPECT_GT(centre[0], 120);
  EXPECT_LT(centre[2], 40);
  EXPECT_EQ(png[2], 255);
  // The decoder allocated this buffer, so it is released with the decoder's own function.
  stbi_image_free(png);
}

TEST_F(MeshRenderTest, AScreenshotThatCannotBeWrittenSaysWhy) {
  // The failure is reported in the capture's result, and the frame itself still completes.
  system().RequestCapture("/nonexistent-folder/frame.png");
  Step();
  ASSERT_TRUE(system().LastCapture().has_value());
  EXPECT_FALSE(system().LastCapture()->written);
  EXPECT_NE(system().LastCapture()->error.find("cannot write '/nonexistent-folder/frame.png'"), std::string::npos)
      << system().LastCapture()->error;
}

TEST_F(MeshRenderTest, ScreenFollowsTheDrawableSize) {
  // Already true before any frame has been drawn.
  EXPECT_EQ(engine::Screen::Width(), Width);
  EXPECT_EQ(engine::Screen::Height(), Height);
  SDL_SetWindowSize(system().GetWindow().Handle(), 90, 150);
  const engine::Texture frame = DrawFrame();
  EXPECT_EQ(system().GetWindow().DrawableWidth(), 90);
  // Compared with the window's reported size rather than the requested one, since a windowing
  // system may grant a different size.
  EXPECT_EQ(engine::Screen::Width(), system().GetWindow().DrawableWidth());
  EXPECT_EQ(engine::Screen::Height(), system().GetWindow().DrawableHeight());
  EXPECT_EQ(frame.width, system().GetWindow().DrawableWidth());
  EXPECT_EQ(frame.height, system().GetWindow().DrawableHeight());
}

// Needs no window or fixture, because the decision rests on the renderer name alone.
TEST(RendererChoice, SoftwareRasterizersAreToldFromGpusByName) {
  const struct {
    const char* renderer;
    bool software;
  } rows[] = {{"llvmpipe (LLVM 15.0.6, 256 bits)", true},
              {"softpipe", true},
              {"SwiftShader Device (Subzero)", true},
              {"GDI Generic", true},
              {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
              {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
              {"", false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.renderer);
    EXPECT_EQ(engine::Renderer::IsSoftwareRasterizer(row.renderer), row.software);
  }
}

}  // namespace
}  // namespace quarvel::testing
