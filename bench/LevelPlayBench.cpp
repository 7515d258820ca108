// The level's own work per tap: the icon from the pool, its flight frame by frame, the tray's
// shifts, the match, the squeeze and the closing of the row, without physics or drawing.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "Animation/AnimationController.h"
#include "LevelEngine/LevelController.h"
#include "LevelEngine/LevelGoals.h"
#include "LevelEngine/LevelTimer.h"
#include "Logic/MatchingPad.h"
#include "Logic/MatchingPadCell.h"
#include "Matchers/MatchingObject.h"
#include "UI/MatchingFlyingIcon.h"
#include "UI/UI.h"
#include "Util/ObjectPooler.h"
#include "app/StateSystems.h"
#include "core/Log.h"
#include "core/Runtime.h"
#include "core/SceneObject.h"
#include "core/Screen.h"
#include "core/Template.h"
#include "tween/Tweens.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/UiObject.h"

namespace {

using namespace quarvel;
using engine::SceneObject;

// The tray logs every emptied cell; a benchmark keeps none of it.
class DroppingSink final : public engine::LogSink {
 public:
  void Write(engine::LogLevel, std::string_view) override {}
};

struct Level {
  engine::ManualClock* clock = nullptr;
  std::unique_ptr<engine::Runtime> runtime;
  std::shared_ptr<engine::Template> flyer;
  LevelController* controller = nullptr;
  MatchingPad* tray = nullptr;

  explicit Level(int cells) {
    auto c = std::make_unique<engine::ManualClock>();
    clock = c.get();
    runtime = std::make_unique<engine::Runtime>(std::move(c));
    engine::InstallStateSystems(*runtime);
    engine::Tweens::Install(*runtime);
    auto& canvas = engine::CreateScreenCanvas("Canvas");
    auto& ui = canvas.Owner().AddComponent<quarvel::UI>();
    SceneObject::Create("Pool").AddComponent<ObjectPooler>();
    flyer = std::make_shared<engine::Template>("Flyer", [](SceneObject& root) {
      root.ReplaceTransform<engine::RectangleTransform>();
      auto& image = engine::CreateUiObject("Icon", &root).AddComponent<engine::Image>();
      root.AddComponent<MatchingFlyingIcon>().Icon = &image;
    });
    auto& level = SceneObject::Create("Level");
    auto& animation = level.AddComponent<AnimationController>();
    animation.UI = &ui;
    animation.FlyerTemplate = flyer;
    auto& trayObject = engine::CreateUiObject("Tray", &canvas.Owner());
    engine::RectangleOf(trayObject)->SetAnchoredPosition({0, -900});
    tray = &trayObject.AddComponent<MatchingPad>();
    tray->AnimationController = &animation;
    for (int i = 0; i < cells; ++i) {
      auto& cell = engine::CreateUiObject("Cell" + std::to_string(i), &trayObject);
      engine::RectangleOf(cell)->SetAnchoredPosition({150.0f * static_cast<float>(i) - 450.0f, 0});
      tray->cells.push_back(&cell.AddComponent<MatchingPadCell>());
    }
    auto& goals = level.AddComponent<LevelGoals>();
    goals.InitGoals({{MatchingType::TOMATO, 1 << 30}});
    controller = &level.AddComponent<LevelController>();
    controller->animationController = &animation;
    controller->MatchingPad = tray;
    controller->Goals = &goals;
    controller->Timer = &level.AddComponent<LevelTimer>();
    controller->OnLevelStart(300);
    Frame();
  }
  void Frame() {
    clock->Advance(1.0 / 60.0);
    runtime->RunFrame();
  }
  void Tap(MatchingType type) {
    auto& o = SceneObject::Create("Object");
    auto& m = o.AddComponent<MatchingObject>();
    m.type = type;
    controller->OnMatchingObjectClick(m);
  }
};

// A bird sits in the tray; three apples arrive, each shifting the bird, then match, squeeze and
// close the row: the work of three taps and the second of frames that follows them.
void BM_ThreeTapsAndTheirFrames(benchmark::State& state) {
  engine::Log::SetSink(std::make_shared<DroppingSink>());
  Level level(7);
  level.Tap(MatchingType::BIRD);
  for (auto _ : state) {
    level.Tap(MatchingType::APPLE);
    level.Tap(MatchingType::APPLE);
    level.Tap(MatchingType::APPLE);
    for (int i = 0; i < 60; ++i) level.Frame();
    if (level.tray->GetCellCountByType(MatchingType::EMPTY) != 6) state.SkipWithError("the three was not removed");
  }
  engine::Log::SetSink(nullptr);
}
BENCHMARK(BM_ThreeTapsAndTheirFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
