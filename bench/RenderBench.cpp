// Whole frames of the gameplay scene (the bowl, a heap of the game's objects, the level screen):
// headless, and drawn for real through the offscreen driver when a GL context can be made; drawn
// frames of the main menu, where nothing 3D is on screen, and of Level68 at rest, where only the
// timer's text changes; and the CPU that idle screens cost when frames that
// change nothing are not drawn, as the game's window loop runs them.
// Every frame is timed (headless ones by their thread's CPU time, drawn ones by the wall clock)
// and reported as median, p99 and max (bench/FrameTimes.h). With QUARVEL_BENCH_SHOTS=DIR set, the
// last frame of each drawn bench is saved as DIR/<bench>.png, to compare pictures across changes.
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "FrameTimes.h"
#include "LevelEngine/LevelProgress.h"
#include "LevelSceneRun.h"
#include "Scenes/MainMenuScene.h"
#include "UI/MainMenuHud.h"
#include "physics/PhysicsWorld.h"
#include "render/RenderSystem.h"
#include "scene/Camera.h"
#include "scene/RenderSettings.h"
#include "ui/ScrollView.h"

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

// The window's render system, hidden and without vsync; null (the run skipped) without a GL context.
std::unique_ptr<engine::RenderSystem> CreateRender(benchmark::State& state) {
  if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  engine::WindowSettings settings;
  settings.hidden = true;
  settings.vsync = false;
  std::string error;
  auto render = engine::RenderSystem::Create(settings, error);
  if (!render) state.SkipWithError(("no GL context: " + error).c_str());
  return render;
}

void Label(benchmark::State& state, engine::RenderSystem& system) {
  state.SetLabel(system.GetWindow().GpuName() + ", " + std::to_string(system.GetWindow().DrawableWidth()) + "x" +
                 std::to_string(system.GetWindow().DrawableHeight()));
}

// Asks for the next drawn frame to be saved when QUARVEL_BENCH_SHOTS names a folder.
void CaptureNextFrame(const std::string& bench, engine::RenderSystem& system) {
  const char* folder = std::getenv("QUARVEL_BENCH_SHOTS");
  if (!folder || !*folder) return;
  std::filesystem::create_directories(folder);
  system.RequestCapture(std::filesystem::path(folder) / (bench + ".png"));
}

// Times the drawn frames after `warmUp` frames and labels the run with the GPU and the frame's
// size.
// `beforeFrame`, when given, runs before each measured frame, outside its time.
void MeasureDrawnFrames(benchmark::State& state, const std::string& bench, bench::LevelSceneRun& run,
                        engine::RenderSystem& system, int warmUp = WarmUpFrames,
                        const std::function<void(int)>& beforeFrame = nullptr) {
  run.Steps(warmUp);
  bench::FrameTimes frames(bench::FrameClock::Wall);
  int frame = 0;
  for (auto _ : state) {
    if (beforeFrame) beforeFrame(frame++);
    state.SetIterationTime(frames.Time([&] { run.Step(); }) / 1000.0);
  }
  CaptureNextFrame(bench, system);
  if (beforeFrame) beforeFrame(frame);
  run.Step();
  frames.Report(state);
  const auto& stats = system.GetRenderer().LastFrameStats();
  state.counters["meshes"] = stats.meshes;
  state.counters["drawCalls"] = stats.drawCalls;
  state.counters["partialPixels"] = stats.partialPixels;
  Label(state, system);
}

void BM_RenderedFrame(benchmark::State& state) {
  auto render = CreateRender(state);
  if (!render) return;
  bench::LevelSceneRun run(bench::SyntheticLevel(static_cast<int>(state.range(0))));
  MeasureDrawnFrames(state, "BM_RenderedFrame_" + std::to_string(state.range(0)), run,
                     engine::RenderSystem::Install(*run.runtime, std::move(render)));
}
BENCHMARK(BM_RenderedFrame)->Arg(60)->Arg(300)->Iterations(300)->UseManualTime()->Unit(benchmark::kMillisecond);

// The main menu, loaded as the game loads it.
struct MenuRun : bench::LevelSceneRun {
  MenuRun() : LevelSceneRun(nullptr, 0, false) {
    quarvel::RegisterMainMenu();
    engine::Scenes::LoadAsync(std::string(quarvel::MainMenuScene));
  }
};

// Drawn frames of the main menu; `beforeFrame`, when given, runs before each.
void MeasureMenuFrames(benchmark::State& state, const std::string& bench,
                       const std::function<void(bench::LevelSceneRun&, int)>& beforeFrame = nullptr) {
  auto render = CreateRender(state);
  if (!render) return;
  MenuRun run;
  engine::RenderSystem& system = engine::RenderSystem::Install(*run.runtime, std::move(render));
  std::function<void(int)> each;
  if (beforeFrame) each = [&](int frame) { beforeFrame(run, frame); };
  MeasureDrawnFrames(state, bench, run, system, WarmUpFrames, each);
}

// The main menu idle: the level grid, the coin bar and the buttons, all of it overlay; only the
// current level's button pulses.
void BM_MenuFrame(benchmark::State& state) { MeasureMenuFrames(state, "BM_MenuFrame"); }
BENCHMARK(BM_MenuFrame)->Iterations(120)->UseManualTime()->Unit(benchmark::kMillisecond);

// The main menu while the level grid scrolls, a second down and a second up: the grid's whole
// viewport drawn again every frame.
void BM_MenuFrame_Scrolling(benchmark::State& state) {
  MeasureMenuFrames(state, "BM_MenuFrame_Scrolling", [](bench::LevelSceneRun& run, int frame) {
    if (auto* hud = run.runtime->FindComponent<quarvel::MainMenuHud>(true))
      if (auto* scroll = hud->LevelScroll()) scroll->ScrollBy({0, frame % 120 < 60 ? 8.0f : -8.0f});
  });
}
BENCHMARK(BM_MenuFrame_Scrolling)->Iterations(120)->UseManualTime()->Unit(benchmark::kMillisecond);

// The main menu drawn whole every frame, as after any change that is not in place (a panel
// opening): the background under the menu's full-screen backdrop alternates, which no pixel
// shows but which leaves nothing of the last frame to keep.
void BM_MenuFrame_Whole(benchmark::State& state) {
  MeasureMenuFrames(state, "BM_MenuFrame_Whole", [](bench::LevelSceneRun&, int frame) {
    const engine::Color background = frame % 2 ? engine::Color{0, 0, 0, 1} : engine::Color{0, 0, 0.01f, 1};
    if (engine::Camera* camera = engine::Camera::Main())
      camera->SetBackgroundColor(background);
    else
      engine::RenderSettings::SetClearColor(background);
  });
}
BENCHMARK(BM_MenuFrame_Whole)->Iterations(120)->UseManualTime()->Unit(benchmark::kMillisecond);

// Long enough for every authored level's heap to fall asleep after its load.
constexpr int RestFrames = 60 * 20;
constexpr int Level68 = 67;

// Level68 twenty seconds after its load: the heap asleep, the timer counting; every frame drawn.
void BM_LevelAtRestFrame(benchmark::State& state) {
  auto render = CreateRender(state);
  if (!render) return;
  const int index = Level68;
  bench::LevelSceneRun run(quarvel::LevelProgress::BuildLevel(index), index);
  engine::RenderSystem& system = engine::RenderSystem::Install(*run.runtime, std::move(render));
  MeasureDrawnFrames(state, "BM_LevelAtRestFrame", run, system, RestFrames);
  state.counters["awake"] = engine::PhysicsWorld::Current()->AwakeBodyCount();
  state.counters["level"] = index + 1;
}
BENCHMARK(BM_LevelAtRestFrame)->Iterations(120)->UseManualTime()->Unit(benchmark::kMillisecond);

double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// An idle screen as the game's window loop runs it: frames of 1/60 s, and only those that change
// what is on screen drawn and presented. One iteration is one second; cpu_percent is the CPU of
// the whole process (the rasterizer's threads too) per second, the share of one core the loop
// keeps busy while it sleeps out the rest of each frame.
constexpr int FramesPerSecond = 60;

void MeasureIdleSeconds(benchmark::State& state, bench::LevelSceneRun& run, engine::RenderSystem& system, int warmUp) {
  run.Steps(warmUp);
  system.SetSkipUnchangedFrames(true);
  run.Steps(FramesPerSecond);
  const long skippedBefore = system.SkippedFrames();
  double cpu = 0;
  long frames = 0;
  for (auto _ : state) {
    const double start = ProcessCpuSeconds();
    run.Steps(FramesPerSecond);
    const double seconds = ProcessCpuSeconds() - start;
    state.SetIterationTime(seconds);
    cpu += seconds;
    frames += FramesPerSecond;
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["cpu_percent"] = 100.0 * cpu / iterations;
  state.counters["drawn_per_s"] = static_cast<double>(frames - (system.SkippedFrames() - skippedBefore)) / iterations;
  Label(state, system);
}

void BM_IdleCpu_Menu(benchmark::State& state) {
  auto render = CreateRender(state);
  if (!render) return;
  MenuRun run;
  MeasureIdleSeconds(state, run, engine::RenderSystem::Install(*run.runtime, std::move(render)), WarmUpFrames);
}
BENCHMARK(BM_IdleCpu_Menu)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_IdleCpu_LevelAtRest(benchmark::State& state) {
  auto render = CreateRender(state);
  if (!render) return;
  const int index = Level68;
  bench::LevelSceneRun run(quarvel::LevelProgress::BuildLevel(index), index);
  MeasureIdleSeconds(state, run, engine::RenderSystem::Install(*run.runtime, std::move(render)), RestFrames);
}
BENCHMARK(BM_IdleCpu_LevelAtRest)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
