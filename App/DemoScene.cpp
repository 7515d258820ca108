#include "DemoScene.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "Matchers/ObjectTemplates.h"
#include "core/Camera.h"
#include "core/Template.h"
#include "core/Log.h"
#include "core/Scenes.h"
#include "core/SceneObject.h"
#include "physics/Collider.h"
#include "physics/RigidBody.h"
#include "render/MeshRenderer.h"
#include "render/RenderSettings.h"
#include "resources/MeshCache.h"
#include "resources/MeshPrimitives.h"
#include "resources/Resources.h"
#include "text/Font.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectangleTransform.h"
#include "ui/UiObject.h"
#include "ui/UiText.h"

namespace quarvel {
namespace {

using engine::Color;
using engine::MeshCache;
using engine::MeshPrimitives;
using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;

constexpr float Pi = std::numbers::pi_v<float>;

// The bowl's inner surface: a flat floor that curves up into a steep wall.
constexpr float FloorRadius = 1.3f;
constexpr float FloorHeight = 0.25f;
constexpr float WallReach = 1.9f;   // how far the wall runs outwards from the floor's edge
constexpr float WallHeight = 2.0f;  // how high it rises above the floor
constexpr float Thickness = 0.2f;
constexpr int WallSteps = 10;

Vector2 InnerWall(float t) {
  const float a = t * Pi * 0.5f;
  return {FloorRadius + WallReach * std::sin(a), FloorHeight + WallHeight * (1.0f - std::cos(a))};
}

engine::Mesh BowlMesh() {
  // Inner floor from the axis out, up the inner wall, across the rim, down the outer wall and
  // back under the foot to the axis; repeated points keep the rim and foot edges sharp.
  std::vector<Vector2> profile = {{0, FloorHeight}};
  for (int i = 0; i <= WallSteps; ++i) profile.push_back(InnerWall(static_cast<float>(i) / WallSteps));
  const Vector2 rimInner = profile.back();
  const Vector2 rimOuter = rimInner + Vector2(Thickness, 0);
  profile.push_back(rimInner);
  profile.push_back(rimOuter);
  profile.push_back(rimOuter);
  for (int i = WallSteps; i >= 0; --i) {
    const Vector2 p = InnerWall(static_cast<float>(i) / WallSteps);
    profile.push_back({p.x + Thickness, p.y - Thickness});
  }
  const Vector2 foot{FloorRadius + Thickness, FloorHeight - Thickness};
  profile.push_back(foot);
  profile.push_back({0, foot.y});
  return MeshPrimitives::Lathe(profile, 64);
}

// Static colliders that follow the inner surface: a floor slab, then rings of thin boxes, one
// ring per stretch of the wall, each box tilted to lie along it.
void AddBowlColliders(SceneObject& bowl) {
  auto& floor = SceneObject::Create("Floor", &bowl);
  auto& slab = floor.AddComponent<engine::CylinderCollider>();
  slab.SetRadius(FloorRadius + 0.2f);
  slab.SetHeight(0.5f);
  slab.SetCenter({0, FloorHeight - 0.25f, 0});

  constexpr int Stretches = 4;
  constexpr int Around = 28;
  for (int s = 0; s < Stretches; ++s) {
    const Vector2 a = InnerWall(static_cast<float>(s) / Stretches);
    const Vector2 b = InnerWall(static_cast<float>(s + 1) / Stretches);
    const Vector2 along = b - a;
    const float length = std::hypot(along.x, along.y);
    const float tilt = std::atan2(along.y, along.x);  // rise of the stretch from horizontal
    // Pushed half a board outwards so that the board's inner face is the surface.
    const Vector2 outward = Vector2(along.y, -along.x) / length;
    const Vector2 mid = (a + b) * 0.5f + outward * 0.15f;
    const float width = 2.0f * Pi * std::max(a.x, b.x) / Around * 1.15f;
    for (int k = 0; k < Around; ++k) {
      const float yaw = 360.0f * static_cast<float>(k) / Around;
      auto& board = SceneObject::Create("Wall", &bowl);
      // Yaw about Y turns +x outwards to the board's direction; the roll about the board's
      // tangent (its z axis after the yaw) tilts it up the wall.
      const engine::Quaternion rotation = engine::EulerDegrees(0, yaw, tilt * 180.0f / Pi);
      const float angle = yaw * Pi / 180.0f;
      board.GetTransform().SetLocalPosition({mid.x * std::sin(angle + Pi * 0.5f), mid.y,
                                             mid.x * std::cos(angle + Pi * 0.5f)});
      board.GetTransform().SetLocalRotation(rotation);
      auto& box = board.AddComponent<engine::BoxCollider>();
      box.SetSize({length, 0.3f, width});
    }
  }
}

struct Shape {
  const char* recipe;
  MeshCache::Recipe build;
};

const std::vector<Shape>& Shapes() {
  static const std::vector<Shape> shapes = {
      {"Demo/Ball", [] { return MeshPrimitives::Sphere(0.32f, 20, 14); }},
      {"Demo/Crate", [] { return MeshPrimitives::Box({0.5f, 0.5f, 0.5f}); }},
      {"Demo/Pill", [] { return MeshPrimitives::Capsule(0.18f, 0.7f, 16, 6); }},
      {"Demo/Can", [] { return MeshPrimitives::Cylinder(0.25f, 0.5f, 20); }},
      {"Demo/Cone", [] { return MeshPrimitives::Cone(0.3f, 0.55f, 20); }},
      {"Demo/Ring", [] { return MeshPrimitives::Torus(0.26f, 0.11f, 24, 10); }},
      {"Demo/Mushroom",
       [] {
         const engine::Mesh stem = MeshPrimitives::Cylinder(0.1f, 0.3f, 12);
         const engine::Mesh cap = MeshPrimitives::Sphere(0.26f, 18, 10);
         return MeshPrimitives::Combine({
             {stem, MeshPrimitives::Placement({0, -0.1f, 0}), Color{0.95f, 0.9f, 0.8f, 1}},
             {cap, MeshPrimitives::Placement({0, 0.08f, 0}, engine::IdentityRotation(), {1, 0.6f, 1}),
              Color{0.85f, 0.2f, 0.2f, 1}},
         });
       }},
  };
  return shapes;
}

void AddCollider(SceneObject& object, std::size_t shape, const engine::Mesh& mesh) {
  switch (shape) {
    case 0: object.AddComponent<engine::SphereCollider>().SetRadius(0.32f); break;
    case 1: object.AddComponent<engine::BoxCollider>().SetSize({0.5f, 0.5f, 0.5f}); break;
    case 2: {
      auto& c = object.AddComponent<engine::CapsuleCollider>();
      c.SetRadius(0.18f);
      c.SetHeight(0.7f);
      break;
    }
    case 3: {
      auto& c = object.AddComponent<engine::CylinderCollider>();
      c.SetRadius(0.25f);
      c.SetHeight(0.5f);
      break;
    }
    default: object.AddComponent<engine::ConvexHullCollider>().SetPoints(mesh.positions); break;
  }
}

// A rounded panel: white fill inside a soft darker rim, corners anti-aliased by their distance
// from the rounded outline, so that one small texture slices to any panel size.
std::shared_ptr<engine::Texture> PanelTexture() {
  constexpr int Size = 64;
  constexpr float Radius = 24.0f, Rim = 5.0f;
  auto texture = std::make_shared<engine::Texture>();
  texture->name = "Demo/Panel";
  texture->width = texture->height = Size;
  texture->pixels.resize(Size * Size * 4);
  for (int y = 0; y < Size; ++y) {
    for (int x = 0; x < Size; ++x) {
      // Distance inside the rounded rectangle (negative outside).
      const float px = std::min(x + 0.5f, Size - x - 0.5f), py = std::min(y + 0.5f, Size - y - 0.5f);
      float inside;
      if (px < Radius && py < Radius)
        inside = Radius - std::hypot(Radius - px, Radius - py);
      else
        inside = std::min(px, py);
      const float alpha = std::clamp(inside, 0.0f, 1.0f);
      const float shade = std::clamp(inside - Rim, 0.0f, 1.0f);  // 0 on the rim, 1 inside it
      std::uint8_t* p = &texture->pixels[(static_cast<std::size_t>(y) * Size + x) * 4];
      const float level = 0.72f + 0.28f * shade;
      p[0] = p[1] = p[2] = static_cast<std::uint8_t>(level * 255.0f);
      p[3] = static_cast<std::uint8_t>(alpha * 255.0f);
    }
  }
  return texture;
}

void BuildTitlePanel() {
  engine::Canvas& canvas = engine::CreateScreenCanvas("Canvas");
  auto& panel = engine::CreateUiObject("Panel", &canvas.Owner());
  auto& panelRect = *engine::RectangleOf(panel);
  panelRect.SetAnchor({0.5f, 1.0f});
  panelRect.SetPivot({0.5f, 1.0f});
  panelRect.SetSizeDelta({900, 300});
  panelRect.SetAnchoredPosition({0, -180});
  auto& image = panel.AddComponent<engine::Image>();
  auto sprite = engine::Sprite::FromTexture(PanelTexture(), {28, 28, 28, 28});
  sprite->pixelsPerUnit = 50;  // borders of 56 canvas units: generous rounded corners
  image.SetSprite(sprite);
  image.SetType(engine::ImageType::Sliced);
  image.SetColor({1.0f, 0.95f, 0.86f, 0.94f});

  auto& title = engine::CreateUiObject("Title", &panel);
  auto& titleRect = *engine::RectangleOf(title);
  titleRect.SetAnchors({0, 0}, {1, 1});
  titleRect.SetSizeDelta({0, 0});
  auto& text = title.AddComponent<engine::UiText>();
  std::string error;
  const auto file = engine::Resources::FontFile("Fonts/DejaVuSans-Bold");
  auto font = file ? engine::FontAsset::Load(*file, &error) : nullptr;
  if (!font) engine::Log::Warning("Demo: no title font (" + (file ? error : "Fonts/DejaVuSans-Bold missing") + ")");
  text.SetFont(std::move(font));
  text.SetFontSize(150);
  text.SetText("Quarvel");
  text.SetColor({0.16f, 0.22f, 0.38f, 1});
  text.SetAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Middle);
  text.SetMaterial(engine::FontMaterial::OnPanel);
}

void BuildDemoScene(std::uint64_t seed, int objectCount) {
  engine::RenderSettings::SetLightDirection({0.3f, -1.0f, 0.5f});

  auto& cameraObject = SceneObject::Create("Main Camera");
  // Far enough up that the whole bowl fits the narrow width of a portrait screen.
  cameraObject.GetTransform().SetPosition({0, 17.5f, -6.4f});
  cameraObject.GetTransform().SetRotation(engine::EulerDegrees(70, 0, 0));
  auto& camera = cameraObject.AddComponent<engine::Camera>();
  camera.SetMain(true);
  camera.SetFieldOfView(50);
  camera.SetBackgroundColor({0.16f, 0.22f, 0.32f, 1});

  auto& bowl = SceneObject::Create("Bowl");
  bowl.AddComponent<engine::MeshRenderer>(MeshCache::GetOrBuild("Demo/Bowl", BowlMesh),
                                          Color{0.93f, 0.9f, 0.84f, 1});
  AddBowlColliders(bowl);

  static const Color palette[] = {
      {0.95f, 0.33f, 0.30f, 1}, {0.98f, 0.74f, 0.22f, 1}, {0.40f, 0.78f, 0.38f, 1}, {0.28f, 0.58f, 0.93f, 1},
      {0.68f, 0.42f, 0.88f, 1}, {0.98f, 0.55f, 0.72f, 1}, {0.30f, 0.82f, 0.80f, 1}, {0.97f, 0.97f, 0.95f, 1},
  };
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  // The game's own object templates when the content is there; plain shapes otherwise.
  const auto library = LoadMatchersLibrary();
  if (library && !library->Matchers.empty()) {
    for (int i = 0; i < objectCount; ++i) {
      const auto& matcher = library->Matchers[static_cast<std::size_t>(i) % library->Matchers.size()];
      const float angle = unit(random) * 2 * Pi, radius = std::sqrt(unit(random)) * 1.8f;
      const Vector3 position{radius * std::cos(angle), 3.0f + static_cast<float>(i) * 0.12f, radius * std::sin(angle)};
      matcher->Instantiate(position, engine::EulerDegrees(unit(random) * 360, unit(random) * 360, unit(random) * 360));
    }
    BuildTitlePanel();
    return;
  }
  const auto& shapes = Shapes();
  for (int i = 0; i < objectCount; ++i) {
    const std::size_t shape = random() % shapes.size();
    auto mesh = MeshCache::GetOrBuild(shapes[shape].recipe, shapes[shape].build);
    auto& object = SceneObject::Create(shapes[shape].recipe + 5);
    // A loose column above the bowl, so that the objects land over a second or two.
    const float angle = unit(random) * 2 * Pi, radius = std::sqrt(unit(random)) * 1.8f;
    // Bigger heaps start higher rather than denser, so that nothing spawns inside another body.
    object.GetTransform().SetPosition({radius * std::cos(angle), 3.0f + static_cast<float>(i) * 0.12f,
                                       radius * std::sin(angle)});
    object.GetTransform().SetRotation(engine::EulerDegrees(unit(random) * 360, unit(random) * 360, 0));
    const Color tint = shape == 6 ? Color::White() : palette[random() % std::size(palette)];
    object.AddComponent<engine::MeshRenderer>(mesh, tint);
    AddCollider(object, shape, *mesh);
    auto& body = object.AddComponent<engine::RigidBody>();
    body.SetMass(1.0f);
  }
  BuildTitlePanel();
}

}  // namespace

void RegisterDemoScene(std::uint64_t seed, int objectCount) {
  engine::Scenes::Register(DemoSceneName, [seed, objectCount] { BuildDemoScene(seed, objectCount); });
}

}  // namespace quarvel
