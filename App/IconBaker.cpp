// quarvel-icons: the tray icons rendered from the objects' own meshes, and a contact sheet of
// every kind beside its icon. The icons are content, committed under Sprites/Icons; run it again
// after changing a mesh recipe and review the pictures.
//
//   quarvel-icons bake [DIR]     write <Name>.png (256 x 256) for every kind of the object library
//                                into DIR (default: the resources' Sprites/Icons)
//   quarvel-icons sheet FILE     write a contact sheet: each kind as it lies in the bowl, face up
//                                and face down, beside its icon as the tray shows it
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "IconImage.h"
#include "Matchers/MeshRecipe.h"
#include "Matchers/ObjectTemplates.h"
#include "UI/Palette.h"
#include "app/StateSystems.h"
#include "core/Runtime.h"
#include "core/SceneObject.h"
#include "core/Time.h"
#include "render/PngWriter.h"
#include "render/RenderSystem.h"
#include "render/Window.h"
#include "resources/AssetPaths.h"
#include "resources/Resources.h"
#include "scene/Camera.h"
#include "scene/MeshRenderer.h"
#include "scene/RenderSettings.h"

namespace {

namespace fs = std::filesystem;
using engine::Vector3;
using quarvel::icons::IconStyle;

// Rendered four times larger than the icon, so that scaling down smooths every edge.
constexpr int RenderSize = 1024;
constexpr float FieldOfView = 20.0f;
// How the bowl's camera sees an object lying on the floor.
constexpr float BowlViewElevation = 72.0f;

struct Kind {
  std::string name;
  std::shared_ptr<const engine::Mesh> mesh;
  float elevation = 0, yaw = 0;  // the icon's view
};

std::vector<Kind> LoadKinds(std::string& error) {
  const auto library = engine::Resources::Load<quarvel::MatchersLibraryAsset>("MatchersLibrary");
  if (!library) {
    error = "the object library \"MatchersLibrary\" is missing or unreadable";
    return {};
  }
  std::vector<Kind> kinds;
  for (const auto& entry : library->Matchers) {
    const auto recipe = quarvel::LoadMeshRecipe(entry.recipe, error);
    if (!recipe) return {};
    const auto view = quarvel::IconView(*recipe);
    kinds.push_back({entry.name, std::make_shared<const engine::Mesh>(quarvel::BuildRecipeMesh(*recipe, entry.recipe)),
                     view.x, view.y});
  }
  return kinds;
}

class Studio {
 public:
  Studio() { engine::InstallStateSystems(runtime_); }

  bool Open(std::string& error) {
    engine::Window::PreferOffscreenWithoutDisplay();
    engine::WindowSettings settings;
    settings.title = "quarvel-icons";
    settings.width = RenderSize;
    settings.height = RenderSize;
    settings.resizable = false;
    settings.vsync = false;
    settings.hidden = true;
    auto created = engine::RenderSystem::Create(settings, error);
    if (!created) return false;
    system_ = &engine::RenderSystem::Install(runtime_, std::move(created));
    auto& cameraObject = engine::SceneObject::Create("Camera");
    camera_ = &cameraObject.AddComponent<engine::Camera>();
    camera_->SetMain(true);
    camera_->SetFieldOfView(FieldOfView);
    camera_->SetBackgroundColor({1, 0, 1, 1});  // the key colour
    return true;
  }

  // The kind seen from `elevation` degrees above its front, turned by `yaw` (and rolled over onto
  // its top when face down), filling the view.
  engine::Texture Render(const Kind& kind, float elevation, float yaw, bool faceDown = false) {
    auto& object = engine::SceneObject::Create(kind.name);
    object.AddComponent<engine::MeshRenderer>(kind.mesh);
    const engine::Quaternion turn = engine::EulerDegrees(0, yaw, faceDown ? 180.0f : 0.0f);
    const Vector3 centre = (kind.mesh->bounds.min + kind.mesh->bounds.max) * 0.5f;
    const float radius = glm::length(kind.mesh->bounds.max - kind.mesh->bounds.min) * 0.5f;
    object.GetTransform().SetPositionAndRotation(-(turn * centre), turn);
    const float distance = radius / std::sin(glm::radians(FieldOfView * 0.5f)) * 1.05f;
    const float e = glm::radians(elevation);
    camera_->GetTransform().SetPositionAndRotation({0, distance * std::sin(e), -distance * std::cos(e)},
                                                   engine::EulerDegrees(elevation, 0, 0));
    camera_->SetClipPlanes(distance * 0.05f, distance * 4);
    system_->RequestCapture();
    runtime_.RunFrame();
    engine::SceneObject::Destroy(&object);
    runtime_.RunFrame();
    return system_->LastCapture() ? system_->LastCapture()->image : engine::Texture{};
  }

 private:
  engine::Runtime runtime_{std::make_unique<engine::ManualClock>()};
  engine::RenderSystem* system_ = nullptr;  // the runtime's
  engine::Camera* camera_ = nullptr;
};

// A light for icons: bright and even, like the flat colours of a drawing, with enough shading
// to show the shape.
void IconLighting() {
  engine::RenderSettings::Reset();
  engine::RenderSettings::SetLightDirection({0.45f, -1.0f, 0.55f});
  engine::RenderSettings::SetLightColor({0.62f, 0.61f, 0.58f, 1});
  engine::RenderSettings::SetAmbientColor({0.58f, 0.58f, 0.60f, 1});
}

bool Write(const fs::path& file, const engine::Texture& image) {
  std::string error;
  if (engine::WritePng(file, image, error)) return true;
  std::fprintf(stderr, "quarvel-icons: %s\n", error.c_str());
  return false;
}

int Bake(Studio& studio, const std::vector<Kind>& kinds, const fs::path& folder) {
  IconLighting();
  std::error_code ec;
  fs::create_directories(folder, ec);
  for (const Kind& kind : kinds) {
    std::string error;
    const engine::Texture icon =
        quarvel::icons::CutOutIcon(studio.Render(kind, kind.elevation, kind.yaw), IconStyle{}, error);
    if (!icon.IsValid()) {
      std::fprintf(stderr, "quarvel-icons: %s: %s\n", kind.name.c_str(), error.c_str());
      return 1;
    }
    if (!Write(folder / (kind.name + ".png"), icon)) return 1;
  }
  std::printf("baked %zu icons into %s\n", kinds.size(), folder.string().c_str());
  return 0;
}

int Sheet(Studio& studio, const std::vector<Kind>& kinds, const fs::path& file) {
  constexpr int Cell = 200, Gap = 12, Columns = 3;
  const int rows = (static_cast<int>(kinds.size()) + Columns - 1) / Columns;
  const int pairWidth = 3 * Cell + 4 * Gap;
  engine::Texture sheet = quarvel::icons::OverBackground(
      engine::Texture{
          "sheet",
          Columns * pairWidth + Gap,
          rows * (Cell + Gap) + Gap,
          std::vector<std::uint8_t>(std::size_t(Columns * pairWidth + Gap) * (rows * (Cell + Gap) + Gap) * 4, 0),
          {}},
      quarvel::Palette::Backdrop);
  IconStyle plain;
  plain.outline = 0;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    const Kind& kind = kinds[i];
    const int x = static_cast<int>(i % Columns) * pairWidth + Gap,
              y = static_cast<int>(i / Columns) * (Cell + Gap) + Gap;
    // As the bowl shows it, face up and face down: the game's light, seen from the bowl's camera.
    engine::RenderSettings::Reset();
    for (const bool faceDown : {false, true}) {
      std::string error;
      const engine::Texture inBowl =
          quarvel::icons::CutOutIcon(studio.Render(kind, BowlViewElevation, kind.yaw, faceDown), plain, error);
      if (!inBowl.IsValid()) {
        std::fprintf(stderr, "quarvel-icons: %s: %s\n", kind.name.c_str(), error.c_str());
        return 1;
      }
      quarvel::icons::Paste(sheet, quarvel::icons::OverBackground(inBowl, quarvel::Palette::Floor),
                            faceDown ? x + Cell + Gap : x, y, Cell);
    }
    // Beside them the icon the tray shows, as committed.
    const auto icon = engine::Resources::LoadTexture("Sprites/Icons/" + kind.name);
    const engine::Texture cell =
        quarvel::icons::OverBackground(engine::Texture{"cell", 1, 1, {0, 0, 0, 0}, {}}, quarvel::Palette::Cell);
    quarvel::icons::Paste(sheet, cell, x + 2 * (Cell + Gap), y, Cell);
    if (icon) {
      const engine::Texture decoded{icon->name, icon->width, icon->height, engine::DecodePixels(*icon), {}};
      quarvel::icons::Paste(sheet, decoded, x + 2 * (Cell + Gap) + 10, y + 10, Cell - 20);
    }
  }
  if (!Write(file, sheet)) return 1;
  std::printf("wrote the contact sheet of %zu kinds to %s\n", kinds.size(), file.string().c_str());
  return 0;
}

int Usage() {
  std::fputs("usage: quarvel-icons bake [DIR]\n       quarvel-icons sheet FILE\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  if (args.empty() || (args[0] != "bake" && args[0] != "sheet") || args.size() > 2 ||
      (args[0] == "sheet" && args.size() != 2))
    return Usage();
  std::string error;
  const std::vector<Kind> kinds = LoadKinds(error);
  if (kinds.empty()) {
    std::fprintf(stderr, "quarvel-icons: %s\n", error.empty() ? "the object library has no kinds" : error.c_str());
    return 1;
  }
  Studio studio;
  if (!studio.Open(error)) {
    std::fprintf(stderr, "quarvel-icons: cannot render: %s\n", error.c_str());
    return 1;
  }
  if (args[0] == "bake")
    return Bake(studio, kinds,
                args.size() == 2 ? fs::path(args[1]) : engine::AssetPaths::ResourcesFolder() / "Sprites" / "Icons");
  return Sheet(studio, kinds, fs::path(args[1]));
}
