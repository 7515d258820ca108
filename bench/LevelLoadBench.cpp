// Level changes drawn for real through the offscreen driver, as a long session makes them: the
// gameplay scene loaded with one authored level after another (each load replaces the scene
// before it, as "Next Level" does), a third of a second of the heap falling after each. Two
// figures: the frame that builds the scene and spawns its heap (the first load in the process
// apart from the later ones, which find the content already loaded once), timed by the thread's
// CPU time headless and by the wall clock when drawn, since the rasterizer may run threads of its
// own; and the process's resident memory after each change and at its peak. The first load comes
// cold, or as in the game after the boot screen's warm-up has loaded the level's content.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "BenchRender.h"
#include "FrameTimes.h"
#include "LevelEngine/LevelContentWarmUp.h"
#include "LevelEngine/LevelProgress.h"
#include "LevelEngine/LevelToLoad.h"
#include "LevelSceneRun.h"
#include "Scenes/TripleMatchLumo.h"
#include "core/SceneObject.h"
#include "core/Scenes.h"

namespace {

constexpr int LevelChanges = 50;
constexpr int FramesAfterLoad = 20;

// A field of /proc/self/status ("VmRSS", "VmHWM") in MB; 0 where there is none.
double StatusMb(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string name;
  while (status >> name) {
    if (name == field + ":") {
      double kb = 0;
      status >> kb;
      return kb / 1024.0;
    }
    status.ignore(1 << 12, '\n');
  }
  return 0;
}

void BM_LevelLoads(benchmark::State& state) {
  const bool drawn = state.range(0) != 0;
  std::unique_ptr<engine::RenderSystem> render;
  if (drawn && !(render = bench::CreateRender(state))) return;
  bench::LevelSceneRun run(nullptr, 0, false);
  if (render) engine::RenderSystem::Install(*run.runtime, std::move(render));
  if (state.range(1) != 0) {
    auto& warmUp = engine::SceneObject::Create("WarmUp").AddComponent<quarvel::LevelContentWarmUp>();
    while (warmUp.Remaining() > 0) run.Step();
  }
  const auto clock = drawn ? bench::FrameClock::Wall : bench::FrameClock::ThreadCpu;
  bench::FrameTimes later(clock);
  double first = 0, rssFirst = 0, rssLast = 0, rssMax = 0;
  int load = 0;
  for (auto _ : state) {
    for (; load <= LevelChanges; ++load) {
      const int index = load % quarvel::LevelProgress::AuthoredLevelCount;
      quarvel::LevelToLoad::level = quarvel::LevelProgress::BuildLevel(index);
      quarvel::LevelToLoad::index = index;
      engine::Scenes::LoadAsync(std::string(quarvel::TripleMatchLumoScene));
      const double ms = bench::FrameTimes::Measure(clock, [&] { run.Step(); });
      if (load == 0)
        first = ms;
      else
        later.Add(ms);
      run.Steps(FramesAfterLoad);
      rssLast = StatusMb("VmRSS");
      if (load == 0) rssFirst = rssLast;
      rssMax = std::max(rssMax, rssLast);
    }
    state.SetIterationTime((first + later.Sum()) / 1000.0);
  }
  state.counters["first_load_ms"] = first;
  later.Report(state, "later_load_");
  state.counters["rss_first_mb"] = rssFirst;
  state.counters["rss_last_mb"] = rssLast;
  state.counters["rss_max_mb"] = rssMax;
  state.counters["rss_peak_mb"] = StatusMb("VmHWM");
  state.counters["rss_growth_per_change_mb"] = (rssLast - rssFirst) / LevelChanges;
}
BENCHMARK(BM_LevelLoads)
    ->ArgNames({"drawn", "warmed"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
