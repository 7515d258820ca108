// Whole headless frames of the gameplay scene with the authored level that spawns the most
// objects: physics, the tray, the goal badges, icons and tweens, without drawing. Every frame is
// timed by the CPU time of the thread that runs it and reported as median, p99 and max
// (bench/FrameTimes.h). Four figures of a level: the heap falling into the bowl, the heap at rest,
// play with the bot tapping through the real press path (the frames where it chooses a tap apart
// from those where the heap is awake), and one press ray on the settled heap.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "FrameTimes.h"
#include "LevelEngine/LevelProgress.h"
#include "LevelSceneRun.h"
#include "Matchers/MatchingObject.h"
#include "Scenes/AutoPlayer.h"
#include "Scenes/MainMenuScene.h"
#include "Sdk/SdkAccount.h"
#include "UI/MatchingFlyingIcon.h"
#include "core/Runtime.h"
#include "physics/Physics.h"
#include "physics/RigidBody.h"
#include "physics/WorldPress.h"
#include "scene/Camera.h"

namespace {

// Counts what a frame had to do, outside the timed part.
struct Load {
  int objects = 0;
  int awake = 0;
  int flying = 0;
};

Load Measure(const engine::Runtime& runtime) {
  Load load;
  for (const quarvel::MatchingObject* object : runtime.FindComponents<quarvel::MatchingObject>()) {
    ++load.objects;
    const auto* body = object->Owner().GetComponent<engine::RigidBody>();
    load.awake += body && !body->IsSleeping();
  }
  for (const quarvel::MatchingFlyingIcon* icon : runtime.FindComponents<quarvel::MatchingFlyingIcon>())
    load.flying += icon->IsFlying();
  return load;
}

void Label(benchmark::State& state, int index, int objects) {
  state.SetLabel(quarvel::LevelProgress::DisplayName(index));
  state.counters["objects"] = objects;
}

// The first two seconds after the load: every body awake, contacts everywhere. One iteration is
// one fresh load.
void BM_LevelFrame_HeapFalling(benchmark::State& state) {
  const int index = bench::HeaviestAuthoredLevel();
  bench::FrameTimes frames(bench::FrameClock::ThreadCpu);
  int objects = 0;
  for (auto _ : state) {
    bench::LevelSceneRun run(quarvel::LevelProgress::BuildLevel(index), index);
    run.Step();  // the load itself: the scene is built and the objects spawned
    objects = Measure(*run.runtime).objects;
    double sum = 0;
    for (int i = 0; i < 120; ++i) sum += frames.Time([&] { run.Step(); });
    state.SetIterationTime(sum / 1000.0);
  }
  Label(state, index, objects);
  frames.Report(state);
}
BENCHMARK(BM_LevelFrame_HeapFalling)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// Ten seconds on: the heap lies still, the timer counts, nothing is tapped.
void BM_LevelFrame_HeapResting(benchmark::State& state) {
  const int index = bench::HeaviestAuthoredLevel();
  bench::LevelSceneRun run(quarvel::LevelProgress::BuildLevel(index), index);
  run.Steps(600);
  bench::FrameTimes frames(bench::FrameClock::ThreadCpu);
  for (auto _ : state) state.SetIterationTime(frames.Time([&] { run.Step(); }) / 1000.0);
  const Load load = Measure(*run.runtime);
  Label(state, index, load.objects);
  state.counters["awake"] = load.awake;
  frames.Report(state);
}
BENCHMARK(BM_LevelFrame_HeapResting)->Iterations(600)->UseManualTime()->Unit(benchmark::kMillisecond);

// The bot plays the level from its start, tapping four times a second through the real press
// path. Frames in which it chooses a tap are reported as choose_*, the other frames in which some
// object of the heap is awake (falling in, or woken by a tap) as awake_*. One iteration is one
// fresh load and twenty seconds of play.
void BM_LevelFrame_BotPlaying(benchmark::State& state) {
  const int index = bench::HeaviestAuthoredLevel();
  bench::FrameTimes choosing(bench::FrameClock::ThreadCpu), awake(bench::FrameClock::ThreadCpu);
  int objects = 0, taps = 0;
  for (auto _ : state) {
    bench::LevelSceneRun run(nullptr, 0, false);
    // The bot waits for a signed-in player and starts the level from the menu, as the game does.
    quarvel::SdkAccount::SetReady("bench", "");
    quarvel::RegisterMainMenu();
    const quarvel::AutoPlayer& bot = quarvel::AutoPlayer::Start({index + 1}, nullptr);
    // The menu's frames and the level's load are not part of the play.
    for (int frame = 0; frame < 60 * 20 && Measure(*run.runtime).objects == 0; ++frame) run.Step();
    double sum = 0;
    for (int frame = 0; frame < 150 + 1200; ++frame) {
      const int tapsBefore = bot.TapCount();
      const double ms = bench::FrameTimes::Measure(bench::FrameClock::ThreadCpu, [&] { run.Step(); });
      sum += ms;
      if (bot.TapCount() != tapsBefore) {
        choosing.Add(ms);
        continue;
      }
      const Load load = Measure(*run.runtime);
      objects = std::max(objects, load.objects);
      if (load.awake > 0) awake.Add(ms);
    }
    taps += bot.TapCount();
    quarvel::SdkAccount::Reset();
    state.SetIterationTime(sum / 1000.0);
  }
  Label(state, index, objects);
  state.counters["taps"] = taps;
  choosing.Report(state, "choose_");
  awake.Report(state, "awake_");
}
BENCHMARK(BM_LevelFrame_BotPlaying)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// One press on the settled heap: the camera ray through each object's screen point, with the
// tolerance a finger's press casts it with. One iteration is one ray.
void BM_LevelFrame_PressRay(benchmark::State& state) {
  const int index = bench::HeaviestAuthoredLevel();
  bench::LevelSceneRun run(quarvel::LevelProgress::BuildLevel(index), index);
  run.Steps(600);
  const engine::Camera* camera = engine::Camera::Main();
  std::vector<engine::Vector2> points;
  for (const quarvel::MatchingObject* object : run.runtime->FindComponents<quarvel::MatchingObject>()) {
    const engine::Vector3 p = camera->WorldToScreenPoint(object->GetTransform().Position());
    if (p.z > 0) points.push_back({p.x, p.y});
  }
  bench::FrameTimes rays(bench::FrameClock::Wall);
  std::size_t next = 0;
  int hits = 0;
  for (auto _ : state) {
    const engine::Vector2 point = points[next++ % points.size()];
    state.SetIterationTime(rays.Time([&] {
      hits += engine::Physics::RaycastFromScreen(point, nullptr, engine::PressTolerance).has_value();
    }) / 1000.0);
  }
  Label(state, index, static_cast<int>(points.size()));
  state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
  rays.Report(state, "ray_");
}
BENCHMARK(BM_LevelFrame_PressRay)->Iterations(2000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
