// The 3D pass drawn for real and read back: the key light's shadow on what is under an object
// (its map drawn again only when the casters changed), antialiased edges (multisampled or
// smoothed, hard when antialiasing is off), a renderer's shadow cast with its shadow mesh, and
// renderers sharing a mesh drawn together, each with its own place and colour; closed meshes show their outside
// (their inner faces are culled), mirrored ones too; a heap cut into small scenes for a software
// rasterizer the same as drawn at once; depth fine enough for nearly touching surfaces; a frame
// with nothing 3D in it the background alone.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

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
using engine::RenderSettings;
using engine::SceneObject;
using engine::Vector3;

class MeshPassTest : public RenderFixture {
 protected:
  engine::Camera& MakeCamera(Vector3 position, engine::Quaternion rotation) {
    auto& object = SceneObject::Create("Camera");
    object.GetTransform().SetPositionAndRotation(position, rotation);
    auto& camera = object.AddComponent<engine::Camera>();
    camera.SetMain(true);
    camera.SetBackgroundColor({0, 0, 0, 1});
    return camera;
  }

  MeshRenderer& AddMesh(const char* name, std::shared_ptr<const engine::Mesh> mesh, Vector3 position, Color color) {
    auto& object = SceneObject::Create(name);
    object.GetTransform().SetPosition(position);
    return object.AddComponent<MeshRenderer>(std::move(mesh), color);
  }

  static std::shared_ptr<const engine::Mesh> Box(Vector3 size) {
    return std::make_shared<const engine::Mesh>(MeshPrimitives::Box(size));
  }

  // The frame's pixel where a world point shows (screen points count from the bottom row).
  static Rgba Seen(const engine::Texture& frame, const engine::Camera& camera, Vector3 world) {
    const Vector3 screen = camera.WorldToScreenPoint(world);
    return PixelAt(frame, static_cast<int>(screen.x), frame.height - 1 - static_cast<int>(screen.y));
  }

  // Flat light: every face facing the camera gets the same brightness, so edges are pure coverage.
  static void UseFlatLight() {
    RenderSettings::SetLightColor({0, 0, 0, 1});
    RenderSettings::SetFillLightColor({0, 0, 0, 1});
    RenderSettings::SetAmbientColor({1, 1, 1, 1});
    RenderSettings::SetOutlineStrength(0);
  }
};

TEST_F(MeshPassTest, AnObjectShadowsTheFloorOnTheFarSideFromTheKeyLight) {
  // Looking straight down on a white floor; a box hovers two units above the origin and the
  // light comes in at 45 degrees along +x, so its shadow falls about two units towards +x.
  const auto& camera = MakeCamera({0, 10, 0}, engine::EulerDegrees(90, 0, 0));
  RenderSettings::SetLightDirection({1, -1, 0});
  AddMesh("Floor", Box({14, 0.2f, 14}), {0, -0.1f, 0}, Color::White());
  AddMesh("Box", Box({1, 1, 1}), {0, 2, 0}, {1, 0, 0, 1});

  const engine::Texture shadowed = DrawFrame();
  const Rgba underShadow = Seen(shadowed, camera, {2, 0, 0});
  const Rgba inLight = Seen(shadowed, camera, {-2, 0, 0});
  EXPECT_LT(underShadow.g + 60, inLight.g) << "shadowed " << underShadow.g << ", lit " << inLight.g;

  RenderSettings::SetShadowStrength(0);
  const engine::Texture unshadowed = DrawFrame();
  EXPECT_NEAR(Seen(unshadowed, camera, {2, 0, 0}).g, Seen(unshadowed, camera, {-2, 0, 0}).g, 2);
  EXPECT_EQ(Seen(unshadowed, camera, {-2, 0, 0}).g, inLight.g) << "a shadow darkens only what it covers";
}

TEST_F(MeshPassTest, TheShadowMapIsDrawnAgainOnlyWhenACasterMovedOrWentAway) {
  // The scene of the test above: the box's shadow lies two units towards +x.
  const auto& camera = MakeCamera({0, 10, 0}, engine::EulerDegrees(90, 0, 0));
  RenderSettings::SetLightDirection({1, -1, 0});
  AddMesh("Floor", Box({14, 0.2f, 14}), {0, -0.1f, 0}, Color::White());
  auto& box = AddMesh("Box", Box({1, 1, 1}), {0, 2, 0}, {1, 0, 0, 1}).Owner();
  const auto& stats = system().GetRenderer().LastFrameStats();
  const auto floorAt = [&](const engine::Texture& frame, float x, float z) { return Seen(frame, camera, {x, 0, z}).g; };

  const engine::Texture first = DrawFrame();
  EXPECT_EQ(stats.shadowPasses, 1);
  const int lit = floorAt(first, -2, 0), shadowed = floorAt(first, 2, 0);
  ASSERT_LT(shadowed + 60, lit);

  const engine::Texture still = DrawFrame();
  EXPECT_EQ(stats.shadowPasses, 0) << "nothing moved";
  EXPECT_EQ(floorAt(still, 2, 0), shadowed);

  box.GetTransform().SetPosition({0, 2, 3});
  const engine::Texture moved = DrawFrame();
  EXPECT_EQ(stats.shadowPasses, 1);
  EXPECT_EQ(floorAt(moved, 2, 0), lit) << "the old shadow is gone";
  EXPECT_EQ(floorAt(moved, 2, 3), shadowed) << "and follows the box";

  // A second caster, then the first gone: both change the casters without moving any of them.
  AddMesh("Other", Box({1, 1, 1}), {0, 2, -3}, {0, 0, 1, 1});
  EXPECT_EQ(floorAt(DrawFrame(), 2, -3), shadowed);
  EXPECT_EQ(stats.shadowPasses, 1);
  SceneObject::Destroy(&box);
  Step();  // removed at the end of the frame
  const engine::Texture gone = DrawFrame();
  EXPECT_EQ(stats.shadowPasses, 1);
  EXPECT_EQ(floorAt(gone, 2, 3), lit);
  EXPECT_EQ(floorAt(gone, 2, -3), shadowed);
}

TEST_F(MeshPassTest, ARendererCastsItsShadowWithItsShadowMeshAndShowsItsMesh) {
  // The scene of the tests above with a small box that casts the shadow of a wide slab: under the
  // slab's shadow the floor is dark, while from above only the small box shows.
  const auto& camera = MakeCamera({0, 10, 0}, engine::EulerDegrees(90, 0, 0));
  RenderSettings::SetLightDirection({1, -1, 0});
  AddMesh("Floor", Box({14, 0.2f, 14}), {0, -0.1f, 0}, Color::White());
  auto& caster = AddMesh("Caster", Box({0.2f, 0.2f, 0.2f}), {0, 2, 0}, {1, 0, 0, 1});
  const auto floorAt = [&](const engine::Texture& frame, float x, float z) { return Seen(frame, camera, {x, 0, z}).g; };

  const engine::Texture plain = DrawFrame();
  const int lit = floorAt(plain, 2, 0.6f);
  ASSERT_LT(floorAt(plain, 2, 0) + 60, lit) << "the small box's own shadow";

  caster.SetShadowMesh(Box({1.5f, 0.2f, 1.5f}));
  const engine::Texture slab = DrawFrame();
  EXPECT_LT(floorAt(slab, 2, 0.6f) + 60, lit) << "the slab's shadow";
  EXPECT_EQ(floorAt(slab, -2, 0), floorAt(plain, -2, 0)) << "only the shadow changed";
  EXPECT_GT(Seen(slab, camera, {0.6f, 2, 0}).g, 150) << "the slab itself is not drawn";
}

TEST_F(MeshPassTest, AntialiasingBlendsTheEdgesOfAShapeAndLeavesItsInsideAlone) {
  // A square turned by 30 degrees about the view axis: its edges cross pixels at every fraction.
  auto& camera = MakeCamera({0, 0, -5}, engine::IdentityRotation());
  UseFlatLight();
  AddMesh("Square", Box({2, 2, 0.1f}), {0, 0, 0}, Color::White())
      .GetTransform()
      .SetRotation(engine::EulerDegrees(0, 0, 30));
  const auto partlyCovered = [](const engine::Texture& frame) {
    int count = 0;
    for (int y = 0; y < frame.height; ++y)
      for (int x = 0; x < frame.width; ++x) count += PixelAt(frame, x, y).g > 20 && PixelAt(frame, x, y).g < 180;
    return count;
  };
  using engine::Antialiasing;
  const struct {
    const char* name;
    Antialiasing mode;
    bool blendedEdges;
  } rows[] = {{"multisampling", Antialiasing::Multisample, true},
              {"edge smoothing", Antialiasing::EdgeSmoothing, true},
              {"off", Antialiasing::Off, false}};
  auto& renderer = system().GetRenderer();
  DrawFrame();
  if (engine::Renderer::IsSoftwareRasterizer(system().GetWindow().GpuName())) {
    EXPECT_EQ(renderer.DrawnAntialiasing(), Antialiasing::EdgeSmoothing) << "software rasterizers smooth by default";
  }
  std::optional<int> centre;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    renderer.SetAntialiasing(row.mode);
    const engine::Texture frame = DrawFrame();
    if (renderer.DrawnAntialiasing() != row.mode) {
      EXPECT_EQ(row.mode, Antialiasing::Multisample) << "only multisampling may be missing from a context";
      continue;
    }
    EXPECT_EQ(renderer.MultisampleCount() >= 2, row.mode == Antialiasing::Multisample);
    if (row.blendedEdges)
      EXPECT_GT(partlyCovered(frame), 100);
    else
      EXPECT_EQ(partlyCovered(frame), 0);
    const int inside = Seen(frame, camera, {0, 0, 0}).g;
    EXPECT_EQ(inside, centre.value_or(inside)) << "the same frame, only its edges differ";
    centre = inside;
  }
}

TEST_F(MeshPassTest, AFrameWithNothing3DIsTheBackgroundAloneInEveryAntialiasingMode) {
  // Each mode draws the square first, so a frame target that kept its last 3D picture shows it.
  using engine::Antialiasing;
  auto& camera = MakeCamera({0, 0, -5}, engine::IdentityRotation());
  camera.SetBackgroundColor({0.2f, 0.4f, 0.6f, 1});
  UseFlatLight();
  auto& square = AddMesh("Square", Box({2, 2, 0.1f}), {0, 0, 0}, Color::White());
  auto& renderer = system().GetRenderer();
  for (const auto mode : {Antialiasing::Multisample, Antialiasing::EdgeSmoothing, Antialiasing::Off}) {
    SCOPED_TRACE(static_cast<int>(mode));
    renderer.SetAntialiasing(mode);
    square.Owner().SetActive(true);
    ASSERT_GT(Seen(DrawFrame(), camera, {0, 0, 0}).g, 200);
    square.Owner().SetActive(false);
    const engine::Texture frame = DrawFrame();
    EXPECT_EQ(renderer.LastFrameStats().meshes, 0);
    int others = 0;
    for (int y = 0; y < frame.height; ++y)
      for (int x = 0; x < frame.width; ++x) {
        const Rgba p = PixelAt(frame, x, y);
        others += p.r != 51 || p.g != 102 || p.b != 153 || p.a != 255;
      }
    EXPECT_EQ(others, 0);
  }
}

TEST_F(MeshPassTest, RenderersSharingAMeshAreDrawnTogetherEachInItsPlaceAndColour) {
  MakeCamera({0, 0, -6}, engine::IdentityRotation());
  RenderSettings::SetShadowStrength(0);
  const auto cube = Box({0.5f, 0.5f, 0.5f});
  const auto slab = Box({0.5f, 0.5f, 0.2f});
  // Scene order mixes the meshes, so the second cube is the second instance of a batch that does
  // not start the frame's instances.
  const struct {
    std::shared_ptr<const engine::Mesh> mesh;
    float y;
    Color color;
  } objects[] = {
      {slab, 1.5f, {1, 0, 0, 1}}, {cube, 0.5f, {0, 1, 0, 1}}, {slab, -0.5f, {0, 0, 1, 1}}, {cube, -1.5f, {1, 1, 0, 1}}};
  for (const auto& o : objects) AddMesh("Object", o.mesh, {0, o.y, 0}, o.color);

  const engine::Texture frame = DrawFrame();
  const auto& stats = system().GetRenderer().LastFrameStats();
  EXPECT_EQ(stats.meshes, 4);
  EXPECT_EQ(stats.drawCalls, 2) << "one call per mesh";
  const auto& camera = *engine::Camera::Main();
  for (const auto& o : objects) {
    const Rgba seen = Seen(frame, camera, {0, o.y, 0});
    SCOPED_TRACE(o.y);
    EXPECT_EQ(seen.r > 40, o.color.r > 0);
    EXPECT_EQ(seen.g > 40, o.color.g > 0);
    EXPECT_EQ(seen.b > 40, o.color.b > 0);
  }
}

TEST_F(MeshPassTest, AHeapCutIntoSmallScenesLooksTheSameAsOneDrawnAtOnce) {
  // Shadowed balls of one mesh in many colours over a floor: cutting the instanced draw must keep
  // every ball in its place and colour, in the colour pass and in the shadow pass.
  MakeCamera({0, 3, -6}, engine::EulerDegrees(25, 0, 0));
  RenderSettings::SetLightDirection({1, -1, 0.5f});
  AddMesh("Floor", Box({8, 0.2f, 8}), {0, -0.1f, 0}, Color::White());
  const auto ball = std::make_shared<const engine::Mesh>(MeshPrimitives::Sphere(0.3f, 12, 8));
  const long ballTriangles = static_cast<long>(ball->indices.size() / 3);
  std::vector<SceneObject*> balls;
  for (int i = 0; i < 25; ++i) {
    const Vector3 at(static_cast<float>(i % 5) - 2.0f, 0.3f + static_cast<float>(i % 3) * 0.5f,
                     static_cast<float>(i / 5) - 2.0f);
    balls.push_back(&AddMesh("Ball", ball, at, {0.2f + 0.03f * i, 1.0f - 0.03f * i, 0.5f, 1}).Owner());
  }
  auto& renderer = system().GetRenderer();
  const auto& stats = renderer.LastFrameStats();
  if (engine::Renderer::IsSoftwareRasterizer(system().GetWindow().GpuName())) {
    EXPECT_EQ(renderer.FlushTriangles(), engine::Renderer::SoftwareFlushTriangles);
  }

  renderer.SetFlushTriangles(ballTriangles * 3 + ballTriangles / 2);
  const engine::Texture cut = DrawFrame();
  EXPECT_EQ(stats.shadowPasses, 1);
  EXPECT_GE(stats.flushes, 10) << "a flush every four balls or so, in each pass";
  EXPECT_GE(stats.drawCalls, 2 * 8) << "the balls' batch cut in both passes";

  renderer.SetFlushTriangles(0);
  // Moved away and back, so that the shadow map is drawn again, now at once.
  balls[7]->GetTransform().SetPosition({9, 9, 9});
  DrawFrame();
  balls[7]->GetTransform().SetPosition({0, 0.3f + 0.5f, -1});
  const engine::Texture whole = DrawFrame();
  EXPECT_EQ(stats.shadowPasses, 1);
  EXPECT_EQ(stats.flushes, 0);
  EXPECT_EQ(stats.drawCalls, 2 * 2) << "floor and balls, in both passes";
  ASSERT_EQ(cut.pixels.size(), whole.pixels.size());
  EXPECT_TRUE(cut.pixels == whole.pixels) << "the same frame";
}

TEST_F(MeshPassTest, ClosedMeshesShowTheirOutsideAlsoWhenMirrored) {
  // A box whose face towards the camera (-z) is red and every other face green: culling the
  // wrong side would show the green face behind.
  auto& camera = MakeCamera({0, 0, -6}, engine::IdentityRotation());
  UseFlatLight();
  RenderSettings::SetShadowStrength(0);
  engine::Mesh box = MeshPrimitives::Box({1, 1, 1});
  for (std::size_t i = 0; i < box.VertexCount(); ++i)
    box.colors.push_back(box.normals[i].z < -0.5f ? Color{1, 0, 0, 1} : Color{0, 1, 0, 1});
  const auto mesh = std::make_shared<const engine::Mesh>(std::move(box));
  AddMesh("Plain", mesh, {-1, 0, 0}, Color::White());
  AddMesh("Mirrored", mesh, {1, 0, 0}, Color::White()).GetTransform().SetLocalScale({-1, 1, 1});

  const engine::Texture frame = DrawFrame();
  for (const float x : {-1.0f, 1.0f}) {
    SCOPED_TRACE(x);
    const Rgba seen = Seen(frame, camera, {x, 0, -0.5f});
    EXPECT_GT(seen.r, 150);
    EXPECT_LT(seen.g, 40);
  }
}

TEST_F(MeshPassTest, SurfacesAThousandthOfAUnitApartStayInOrderAtTheBowlsDistance) {
  // As far from the camera as the bowl is, with the camera's default clip planes.
  auto& camera = MakeCamera({0, 0, -14}, engine::IdentityRotation());
  UseFlatLight();
  RenderSettings::SetShadowStrength(0);
  const struct {
    const char* name;
    float redZ, greenZ;
  } rows[] = {{"red in front", 0, 0.001f}, {"green in front", 0.001f, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    auto& red = AddMesh("Red", Box({1, 1, 0.1f}), {0, 0, row.redZ}, {1, 0, 0, 1}).Owner();
    auto& green = AddMesh("Green", Box({1, 1, 0.1f}), {0, 0, row.greenZ}, {0, 1, 0, 1}).Owner();
    const Rgba seen = Seen(DrawFrame(), camera, {0.2f, 0.1f, -0.05f});
    EXPECT_EQ(seen.r > 128, row.redZ < row.greenZ);
    EXPECT_EQ(seen.g > 128, row.greenZ < row.redZ);
    SceneObject::Destroy(&red);
    SceneObject::Destroy(&green);
    Step();
  }
}

}  // namespace
}  // namespace quarvel::testing
