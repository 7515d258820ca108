// Heaps of many objects in the real gameplay scene (a synthetic level of N of the game's objects,
// no goals, nothing tapped), headless: thirty seconds from the load, each frame timed by the
// thread's CPU time. Reported: the frames while the heap is awake, at least half of its objects
// (awake_median_ms, awake_p99_ms, awake_mean_ms); the seconds until every object in the bowl
// sleeps (asleep_s; 30 when some are still awake at the end); how many in the bowl are awake after
// 10 s and 30 s; and how many are below the bowl's floor after 30 s (lost): fallen over a wall
// and not yet dropped back in by the level, which should be none. The table fits how the awake
// frame grows with N. Each runs on the tuned physics (stock:0) and the larger ones on Bullet's own
// code (stock:1) as well.
//
// BM_AuthoredLevelsSettle loads every authored level in turn and reports the seconds until its
// heap sleeps: the slowest (settle_max_s), the median, how many levels are still awake after
// 30 s (unsettled), and how many objects all the levels lost below the floor (lost).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "FrameTimes.h"
#include "LevelEngine/LevelProgress.h"
#include "LevelSceneRun.h"
#include "Matchers/MatchingObject.h"
#include "core/Runtime.h"
#include "physics/RigidBody.h"

namespace {

constexpr int Seconds = 30;

// Below the bowl's floor: fallen over a wall.
constexpr float LostBelow = -1.0f;

struct HeapState {
  int awake = 0;  // in the bowl
  int lost = 0;
};

HeapState Heap(const engine::Runtime& runtime) {
  HeapState heap;
  for (const quarvel::MatchingObject* object : runtime.FindComponents<quarvel::MatchingObject>()) {
    const auto* body = object->Owner().GetComponent<engine::RigidBody>();
    if (!body) continue;
    if (object->GetTransform().Position().y < LostBelow)
      ++heap.lost;
    else
      heap.awake += !body->IsSleeping();
  }
  return heap;
}

// Steps the run for 30 s, or until onFrame(frame, ms, heap) returns false, and returns the
// seconds until every object in the bowl last fell asleep (30 if they are not asleep then).
template <class OnFrame>
double RunUntilAsleep(bench::LevelSceneRun& run, OnFrame&& onFrame) {
  double asleepAt = Seconds;
  bool sleeping = false;
  for (int frame = 1; frame <= 60 * Seconds; ++frame) {
    const double ms = bench::FrameTimes::Measure(bench::FrameClock::ThreadCpu, [&] { run.Step(); });
    const HeapState heap = Heap(*run.runtime);
    if (heap.awake == 0 && !sleeping) asleepAt = frame / 60.0;
    sleeping = heap.awake == 0;
    if (!sleeping) asleepAt = Seconds;
    if (!onFrame(frame, ms, heap)) break;
  }
  return asleepAt;
}

void BM_HeapScale(benchmark::State& state) {
  const int objects = static_cast<int>(state.range(0));
  const engine::PhysicsSettings physics{.backend = state.range(1) != 0 ? engine::PhysicsBackend::Stock
                                                                       : engine::PhysicsBackend::Tuned};
  bench::FrameTimes awake(bench::FrameClock::ThreadCpu);
  double asleepAt = Seconds;
  int awakeAt10 = 0, awakeAt30 = 0, lost = 0;
  for (auto _ : state) {
    bench::LevelSceneRun run(bench::SyntheticLevel(objects), 0, true, physics);
    run.Step();  // the load: the scene is built and the objects spawned
    double sum = 0;
    asleepAt = RunUntilAsleep(run, [&](int frame, double ms, const HeapState& heap) {
      sum += ms;
      if (2 * heap.awake >= objects) awake.Add(ms);
      if (frame == 60 * 10) awakeAt10 = heap.awake;
      if (frame == 60 * Seconds) awakeAt30 = heap.awake;
      lost = heap.lost;
      return true;
    });
    state.SetIterationTime(sum / 1000.0);
  }
  state.counters["objects"] = objects;
  state.counters["asleep_s"] = asleepAt;
  state.counters["awake_at_10s"] = awakeAt10;
  state.counters["awake_at_30s"] = awakeAt30;
  state.counters["lost"] = lost;
  state.counters["awake_mean_ms"] = awake.Count() ? awake.Sum() / static_cast<double>(awake.Count()) : 0.0;
  awake.Report(state, "awake_");
}
BENCHMARK(BM_HeapScale)
    ->ArgNames({"objects", "stock"})
    ->Args({102, 0})
    ->Args({300, 0})
    ->Args({501, 0})
    ->Args({999, 0})
    ->Args({501, 1})
    ->Args({999, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_AuthoredLevelsSettle(benchmark::State& state) {
  std::vector<double> settle;
  int unsettled = 0, lost = 0;
  for (auto _ : state) {
    settle.clear();
    unsettled = lost = 0;
    double sum = 0;
    for (int index = 0; index < quarvel::LevelProgress::AuthoredLevelCount; ++index) {
      bench::LevelSceneRun run(quarvel::LevelProgress::BuildLevel(index), index);
      run.Step();
      int lostHere = 0;
      const double seconds = RunUntilAsleep(run, [&](int frame, double ms, const HeapState& heap) {
        sum += ms;
        lostHere = heap.lost;
        return heap.awake > 0 || frame < 60;  // asleep for good once nothing moves after the load
      });
      settle.push_back(seconds);
      lost += lostHere;
      unsettled += seconds >= Seconds;
    }
    state.SetIterationTime(sum / 1000.0);
  }
  std::sort(settle.begin(), settle.end());
  state.counters["levels"] = static_cast<double>(settle.size());
  state.counters["settle_max_s"] = settle.empty() ? 0.0 : settle.back();
  state.counters["settle_median_s"] = settle.empty() ? 0.0 : settle[settle.size() / 2];
  state.counters["unsettled"] = unsettled;
  state.counters["lost"] = lost;
}
BENCHMARK(BM_AuthoredLevelsSettle)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
