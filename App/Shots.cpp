// quarvel-shots: stages the screens of the game for the pictures in docs/, through the same
// input path a finger takes, and saves the last frame as a PNG.
//
//   quarvel-shots SHOT DATA_DIR OUT.png [WxH]
//
// SHOT is one of: menu, menu-progress, toasts, gift-code, settings, heap, quit, lose, win, magnet,
// boosters, shop, burst, warning, win-coins, guide. DATA_DIR should be a fresh folder: the shots
// that need progress or coins write them into its save file. WxH is the window's size in pixels
// (the default phone size without it).
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "LevelEngine/LevelController.h"
#include "LevelEngine/LevelProgress.h"
#include "Matchers/MatchingObject.h"
#include "Meta/Inventory.h"
#include "Meta/ItemIds.h"
#include "Scenes/MainMenuScene.h"
#include "Scenes/TripleMatchLumo.h"
#include "Startup/GameApp.h"
#include "UI/MainMenuHud.h"
#include "UI/UIBoostersPad.h"
#include "UI/UIBoostersPadCell.h"
#include "Util/RandomSource.h"
#include "app/App.h"
#include "app/LaunchOptions.h"
#include "core/Component.h"
#include "core/Runtime.h"
#include "core/SceneObject.h"
#include "core/Scenes.h"
#include "core/Time.h"
#include "input/Input.h"
#include "ui/Image.h"
#include "ui/RectangleTransform.h"

namespace {

using Step = std::function<void()>;

template <class T>
T* Find() {
  return engine::Runtime::Current().FindComponent<T>(true);
}

// A press and a release at the centre of a rectangle, one frame apart (the release is queued by
// the director on the next frame).
engine::Vector2 pendingRelease{-1, -1};
void Tap(const engine::RectangleTransform& rect) {
  pendingRelease = rect.WorldCenter();
  engine::Input::QueuePointerDown(pendingRelease);
}

// A button of the menu's frame by its name ("ShopButton").
void TapMenuButton(const char* name) {
  if (auto* hud = Find<quarvel::MainMenuHud>())
    if (auto* button = hud->Owner().Find(std::string("Hud/") + name)) Tap(*engine::RectangleOf(*button));
}

// Presses n objects of a kind where they lie, as the world press does (staging only: some may
// be out of a finger's reach under others).
void PressKind(quarvel::MatchingType kind, int n) {
  for (quarvel::MatchingObject* object : engine::Runtime::Current().FindComponents<quarvel::MatchingObject>())
    if (n > 0 && object->type == kind && !object->Owner().IsDestroying() && !object->isClicked) {
      object->DeliverPress();
      --n;
    }
}

void TapBooster(quarvel::BoosterType type) {
  if (auto* pad = Find<quarvel::UIBoostersPad>()) Tap(*engine::RectangleOf(pad->Cells().at(type)->Owner()));
}

void TapLevel(int index) {
  if (auto* hud = Find<quarvel::MainMenuHud>())
    Tap(hud->LevelButtons()[static_cast<std::size_t>(index)].background->Rectangle());
}

class Director : public engine::Component {
 public:
  std::map<long, Step> steps;

 protected:
  void OnFrame() override {
    if (pendingRelease.x >= 0) {
      engine::Input::QueuePointerUp(pendingRelease);
      pendingRelease = {-1, -1};
    }
    if (auto it = steps.find(engine::Time::FrameCount()); it != steps.end()) it->second();
  }
};

struct Shot {
  long frames;
  std::function<void()> prepare;  // after the save is loaded, before the first scene
  std::map<long, Step> steps;
};

const std::map<std::string, Shot>& Shots() {
  static const std::map<std::string, Shot> shots = {
      {"menu", {40, [] {}, {}}},
      {"menu-progress",
       {40,
        [] {
          for (int i = 0; i < 13; ++i) quarvel::LevelProgress::MarkBeaten(i);
          quarvel::Inventory::Add(quarvel::ItemIds::Coin, 1250, "test");
        },
        {}}},
      {"toasts",
       {60,
        [] { quarvel::Inventory::Add(quarvel::ItemIds::Coin, 40, "test"); },
        {{20, [] { TapLevel(1); }},
         {26, [] { TapLevel(1); }},
         {32, [] { TapLevel(4); }},
         {38, [] { quarvel::Inventory::Add(quarvel::ItemIds::Coin, 30, "level_win"); }}}}},
      // The first level's heap as it has landed, some objects face down.
      {"heap", {200, [] {}, {{10, [] { quarvel::LevelProgress::Play(0); }}}}},
      {"gift-code", {50, [] {}, {{20, [] { TapMenuButton("GiftCodeButton"); }}}}},
      {"settings", {50, [] {}, {{20, [] { TapMenuButton("SettingsButton"); }}}}},
      {"win",
       {330,
        [] {},
        {{10, [] { quarvel::LevelProgress::Play(0); }},
         {170,
          [] {
            if (auto* controller = Find<quarvel::LevelController>()) controller->OnLevelBeaten();
          }}}}},
      {"quit",
       {200,
        [] {},
        {{10, [] { quarvel::LevelProgress::Play(0); }},
         {170, [] { engine::Input::QueueKeyDown(engine::Key::Escape); }}}}},
      {"lose",
       {250,
        [] {},
        {{10, [] { quarvel::LevelProgress::Play(0); }},
         {170,
          [] {
            if (auto* controller = Find<quarvel::LevelController>()) controller->OnLevelFailed(true);
          }}}}},
      {"magnet",
       {196,
        [] { quarvel::Inventory::Add(quarvel::ItemIds::Magnet, 3, "test"); },
        {{10, [] { quarvel::LevelProgress::Play(0); }}, {180, [] { TapBooster(quarvel::BoosterType::MAGNET); }}}}},
      {"boosters",
       {200,
        [] {
          quarvel::Inventory::Add(quarvel::ItemIds::Magnet, 3, "test");
          quarvel::Inventory::Add(quarvel::ItemIds::Undo, 2, "test");
          quarvel::Inventory::Add(quarvel::ItemIds::Shuffle, 1, "test");
        },
        {{10, [] { quarvel::LevelProgress::Play(0); }}, {170, [] { TapBooster(quarvel::BoosterType::SHUFFLE); }}}}},
      {"burst",
       {243,
        [] {},
        {{10, [] { quarvel::LevelProgress::Play(0); }},
         {170, [] { PressKind(quarvel::MatchingType::APPLE, 3); }},
         {185, [] { PressKind(quarvel::MatchingType::CUP, 3); }}}}},
      {"warning",
       {290,
        [] {},
        {{10, [] { quarvel::LevelProgress::Play(0); }},
         {170,
          [] {
            PressKind(quarvel::MatchingType::APPLE, 2);
            PressKind(quarvel::MatchingType::CUP, 2);
            PressKind(quarvel::MatchingType::DONUT, 1);
          }}}}},
      {"win-coins",
       {376,
        [] { quarvel::Inventory::Add(quarvel::ItemIds::Coin, 120, "test"); },
        {{10, [] { quarvel::LevelProgress::Play(0); }},
         {170, [] { PressKind(quarvel::MatchingType::APPLE, 3); }},
         {180, [] { PressKind(quarvel::MatchingType::CUP, 3); }},
         {250, [] { PressKind(quarvel::MatchingType::DONUT, 3); }}}}},
      {"guide", {260, [] {}, {{10, [] { quarvel::LevelProgress::Play(0); }}}}},
      {"shop",
       {60,
        [] {},
        {{20,
          [] {
            if (auto* hud = Find<quarvel::MainMenuHud>()) hud->OpenShop();
          }}}}},
  };
  return shots;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<engine::LaunchOptions::Size> size;
  if (argc == 5) {
    int width = 0, height = 0;
    if (std::sscanf(argv[4], "%dx%d", &width, &height) == 2 && width >= 64 && height >= 64) size = {width, height};
  }
  if ((argc != 4 && !size) || argc > 5 || !Shots().count(argv[1])) {
    std::fputs(
        "usage: quarvel-shots "
        "menu|menu-progress|toasts|gift-code|settings|heap|quit|lose|win|magnet|boosters|shop|burst|warning|win-coins|"
        "guide DATA_DIR OUT.png [WxH]\n",
        stderr);
    return 2;
  }
  const Shot& shot = Shots().at(argv[1]);
  engine::LaunchOptions options;
  options.dataDir = argv[2];
  options.frames = shot.frames;
  options.screenshot = argv[3];
  options.windowSize = size;
  return engine::App::Run(options, engine::AppIdentity{}, [&] {
    quarvel::RandomSource::SetSeedOverride(1);
    quarvel::GameApp::Boot();
    quarvel::RegisterTripleMatchLumo();
    quarvel::RegisterMainMenu();
    shot.prepare();
    auto& director = engine::SceneObject::Create("Director");
    director.KeepAcrossScenes();
    director.AddComponent<Director>().steps = shot.steps;
    engine::Scenes::LoadAsync(std::string(quarvel::MainMenuScene));
  });
}
