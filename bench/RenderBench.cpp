// Whole frames of the gameplay scene (the bowl, a heap of the game's objects, the level screen):
// headless, and drawn for real through the offscreen driver when a GL context can be made; and
// drawn frames of the main menu, where nothing 3D is on screen.
// Every frame is timed (headless ones by their thread's CPU time, drawn ones by the wall clock)
// and reported as median, p99 and max (bench/FrameTimes.h).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchRender.h"
#include "FrameTimes.h"
#include "LevelSceneRun.h"
#include "Scenes/MainMenuScene.h"
#include "render/RenderSystem.h"

namespace {

// Two seconds of falling first: the measured frames are the busy ones of a heap settling.
constexpr int WarmUpFrames = 120;

void BM_HeadlessFrame(benchmark::State& state) {
  bench::LevelSceneRun run(bench::SyntheticLevel(static_cast<int>(state.range(0))));
  for (int i = 0; i < WarmUpFrames; ++i) run.Step();
  bench::FrameTimes frames(bench::FrameClock::ThreadCpu);
  for (auto _ : state) state.SetIterationTime(frames.Time([&] { run.Step(); }) / 1000.0);
  state.counters["objects"] = static_cast<double>(state.range(0));
  frames.Report(state);
}
BENCHMARK(BM_HeadlessFrame)->Arg(60)->Arg(300)->Iterations(600)->UseManualTime()->Unit(benchmark::kMillisecond);

// Times the drawn frames after the warm-up and labels the run with the GPU and the frame's size.
void MeasureDrawnFrames(benchmark::State& state, bench::LevelSceneRun& run, engine::RenderSystem& system) {
  for (int i = 0; i < WarmUpFrames; ++i) run.Step();
  bench::FrameTimes frames(bench::FrameClock::Wall);
  for (auto _ : state) state.SetIterationTime(frames.Time([&] { run.Step(); }) / 1000.0);
  frames.Report(state);
  const auto& stats = system.GetRenderer().LastFrameStats();
  state.counters["meshes"] = stats.meshes;
  state.counters["drawCalls"] = stats.drawCalls;
  state.SetLabel(system.GetWindow().GpuName() + ", " + std::to_string(system.GetWindow().DrawableWidth()) + "x" +
                 std::to_string(system.GetWindow().DrawableHeight()));
}

void BM_RenderedFrame(benchmark::State& state) {
  auto render = bench::CreateRender(state);
  if (!render) return;
  bench::LevelSceneRun run(bench::SyntheticLevel(static_cast<int>(state.range(0))));
  MeasureDrawnFrames(state, run, engine::RenderSystem::Install(*run.runtime, std::move(render)));
}
BENCHMARK(BM_RenderedFrame)->Arg(60)->Arg(300)->Iterations(300)->UseManualTime()->Unit(benchmark::kMillisecond);

// The main menu idle: the level grid, the coin bar and the buttons, all of it overlay.
void BM_MenuFrame(benchmark::State& state) {
  auto render = bench::CreateRender(state);
  if (!render) return;
  bench::LevelSceneRun run(nullptr, 0, false);
  quarvel::RegisterMainMenu();
  engine::Scenes::LoadAsync(std::string(quarvel::MainMenuScene));
  MeasureDrawnFrames(state, run, engine::RenderSystem::Install(*run.runtime, std::move(render)));
}
BENCHMARK(BM_MenuFrame)->Iterations(120)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
