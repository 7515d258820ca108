// Whole headless frames of the gameplay scene with the authored level that spawns the most
// objects: physics, the tray, the goal badges, icons and tweens, without drawing. Three moments
// of a level: the heap falling into the bowl, the heap at rest, and play, with the bot tapping
// through the real press path so that icons fly, threes squeeze and the row closes up.
#include <benchmark/benchmark.h>

#include <string>

#include "LevelSceneRun.h"
#include "Matchers/MatchingObject.h"
#include "Meta/LevelProgress.h"
#include "Scenes/AutoPlayer.h"
#include "UI/MatchingFlyingIcon.h"
#include "core/Runtime.h"
#include "physics/RigidBody.h"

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

void Label(benchmark::State& state, int index, const Load& load) {
  state.SetLabel(quarvel::LevelProgress::DisplayName(index));
  state.counters["objects"] = load.objects;
  state.counters["awake"] = load.awake;
}

// The first two seconds after the load: every body awake, contacts everywhere.
void BM_LevelFrame_HeapFalling(benchmark::State& state) {
  const int index = bench::HeaviestAuthoredLevel();
  bench::LevelSceneRun run(quarvel::LevelProgress::BuildLevel(index), index);
  run.Step();  // the load itself: the scene is built and the objects spawned
  const Load start = Measure(*run.runtime);
  for (auto _ : state) run.Step();
  Label(state, index, start);
}
BENCHMARK(BM_LevelFrame_HeapFalling)
    ->Iterations(120)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// Ten seconds on: the heap lies still, the timer counts, nothing is tapped.
void BM_LevelFrame_HeapResting(benchmark::State& state) {
  const int index = bench::HeaviestAuthoredLevel();
  bench::LevelSceneRun run(quarvel::LevelProgress::BuildLevel(index), index);
  run.Steps(600);
  for (auto _ : state) run.Step();
  Label(state, index, Measure(*run.runtime));
}
BENCHMARK(BM_LevelFrame_HeapResting)->Iterations(600)->Unit(benchmark::kMillisecond);

// The bot taps four times a second; each icon flies for half a second or so, so two or three are
// always in the air, and every third tap of a kind squeezes a three and shifts the row.
void BM_LevelFrame_IconsFlying(benchmark::State& state) {
  const int index = bench::HeaviestAuthoredLevel();
  bench::LevelSceneRun run(nullptr, 0, false);
  quarvel::AutoPlayer::Start({index + 1}, nullptr);
  // Load, curtain and settling time, until the first taps are under way.
  run.Steps(150);
  long flying = 0, awake = 0, samples = 0;
  int frame = 0;
  for (auto _ : state) {
    run.Step();
    if (++frame % 10 == 0) {
      state.PauseTiming();
      const Load load = Measure(*run.runtime);
      flying += load.flying;
      awake += load.awake;
      ++samples;
      state.ResumeTiming();
    }
  }
  Label(state, index, Measure(*run.runtime));
  // Averages over the run: taking an object out of the heap wakes the bodies that leant on it.
  const auto mean = [&](long sum) { return samples ? static_cast<double>(sum) / static_cast<double>(samples) : 0.0; };
  state.counters["flyingIcons"] = mean(flying);
  state.counters["awake"] = mean(awake);
}
BENCHMARK(BM_LevelFrame_IconsFlying)->Iterations(1000)->Unit(benchmark::kMillisecond);

}  // namespace
