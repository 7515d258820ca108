#pragma once
// The gameplay scene in a runtime of its own on a manual clock, for the benchmarks that measure
// whole level frames: the engine's systems installed as the game installs them, a throw-away
// persistent folder with a fresh save, the level handed over as the menu would, and the game's
// per-cell log lines dropped.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "LevelEngine/Level.h"
#include "LevelEngine/LevelProgress.h"
#include "LevelEngine/LevelToLoad.h"
#include "Logic/MatchingType.h"
#include "Meta/Inventory.h"
#include "Meta/SaveManager.h"
#include "Scenes/TripleMatchLumo.h"
#include "Util/RandomSource.h"
#include "app/StateSystems.h"
#include "core/Application.h"
#include "core/Log.h"
#include "core/Runtime.h"
#include "core/Scenes.h"
#include "core/Screen.h"
#include "core/Time.h"
#include "input/Input.h"
#include "physics/PhysicsWorld.h"
#include "physics/WorldPress.h"
#include "resources/PersistentFolder.h"
#include "tween/Tweens.h"

namespace bench {

class DroppingSink final : public engine::LogSink {
 public:
  void Write(engine::LogLevel, std::string_view) override {}
};

// objects objects in threes, spread over the kinds in order; no goals, so nothing ends the level.
inline std::shared_ptr<const quarvel::Level> SyntheticLevel(int objects) {
  auto level = std::make_shared<quarvel::Level>();
  level->name = "Synthetic" + std::to_string(objects);
  level->Time = 300;
  constexpr int kinds = 27;
  const int threes = objects / 3;
  for (int k = 0; k < kinds && k < threes; ++k) {
    const int count = 3 * (threes / kinds + (k < threes % kinds ? 1 : 0));
    level->Objects.push_back({static_cast<quarvel::MatchingType>(2 + k), count, 0});
  }
  return level;
}

inline int ObjectCount(const quarvel::Level& level) {
  int n = 0;
  for (const auto& entry : level.Objects)
    if (entry.count > 0 && quarvel::IsObjectKind(entry.type)) n += entry.count;
  return n;
}

// The index of the authored level that spawns the most objects (the first of equals).
inline int HeaviestAuthoredLevel() {
  int best = 0, bestCount = -1;
  for (int i = 0; i < quarvel::LevelProgress::AuthoredLevelCount; ++i) {
    const auto level = quarvel::LevelProgress::BuildLevel(i);
    if (level && ObjectCount(*level) > bestCount) {
      best = i;
      bestCount = ObjectCount(*level);
    }
  }
  return best;
}

struct LevelSceneRun {
  static constexpr double Frame = 1.0 / 60.0;

  // Loads the gameplay scene with that level (the frontier level when null); the first Step
  // builds it. Without loadScene the scene is only registered, for a caller that loads it.
  explicit LevelSceneRun(std::shared_ptr<const quarvel::Level> level, int index = 0, bool loadScene = true,
                         engine::PhysicsSettings physics = {}) {
    folder = std::filesystem::temp_directory_path() / ("quarvel-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    engine::PersistentFolder::Override(folder);
    engine::Log::SetSink(std::make_shared<DroppingSink>());
    quarvel::RandomSource::SetSeedOverride(1);
    auto owned = std::make_unique<engine::ManualClock>();
    clock = owned.get();
    runtime = std::make_unique<engine::Runtime>(std::move(owned));
    engine::InstallStateSystems(*runtime);
    engine::Input::Install(*runtime);
    engine::Input::SetWorldPressHandler([](engine::Vector2 p) { engine::PressWorldAt(p); });
    engine::PhysicsWorld::Install(*runtime, physics);
    engine::Tweens::Install(*runtime);
    quarvel::SaveManager::Load();
    quarvel::RegisterTripleMatchLumo();
    quarvel::LevelToLoad::level = std::move(level);
    quarvel::LevelToLoad::index = index;
    if (loadScene) engine::Scenes::LoadAsync(std::string(quarvel::TripleMatchLumoScene));
  }
  ~LevelSceneRun() {
    runtime.reset();
    engine::Application::Reset();
    quarvel::LevelToLoad::Reset();
    quarvel::SaveManager::Reset();
    quarvel::Inventory::Reset();
    quarvel::RandomSource::SetSeedOverride(std::nullopt);
    engine::PersistentFolder::Reset();
    engine::Log::SetSink(nullptr);
    std::filesystem::remove_all(folder);
  }
  LevelSceneRun(const LevelSceneRun&) = delete;
  LevelSceneRun& operator=(const LevelSceneRun&) = delete;

  void Step() {
    clock->Advance(Frame);
    runtime->RunFrame();
  }
  void Steps(int frames) {
    for (int i = 0; i < frames; ++i) Step();
  }

  std::filesystem::path folder;
  engine::ManualClock* clock = nullptr;
  std::unique_ptr<engine::Runtime> runtime;
};

}  // namespace bench
