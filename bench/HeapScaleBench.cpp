// Heaps of many objects in the real gameplay scene (a synthetic level of N of the game's objects,
// no goals, nothing tapped), headless: thirty seconds from the load, each frame timed by the
// thread's CPU time. Reported: the frames while some object is awake (awake_median_ms,
// awake_p99_ms, awake_mean_ms), the seconds until every object sleeps (asleep_s; 30 when the heap
// is still awake at the end) and how many are awake after 10 s and 30 s. The table fits how the
// awake frame grows with N. Each runs on the tuned physics (stock:0) and the larger ones on
// Bullet's own code (stock:1) as well.
#include <benchmark/benchmark.h>

#include "FrameTimes.h"
#include "LevelSceneRun.h"
#include "Matchers/MatchingObject.h"
#include "core/Runtime.h"
#include "physics/RigidBody.h"

namespace {

constexpr int Seconds = 30;

int AwakeObjects(const engine::Runtime& runtime) {
  int awake = 0;
  for (const quarvel::MatchingObject* object : runtime.FindComponents<quarvel::MatchingObject>()) {
    const auto* body = object->Owner().GetComponent<engine::RigidBody>();
    awake += body && !body->IsSleeping();
  }
  return awake;
}

void BM_HeapScale(benchmark::State& state) {
  const int objects = static_cast<int>(state.range(0));
  const engine::PhysicsSettings physics{.backend = state.range(1) != 0 ? engine::PhysicsBackend::Stock
                                                                       : engine::PhysicsBackend::Tuned};
  bench::FrameTimes awake(bench::FrameClock::ThreadCpu);
  double asleepAt = Seconds;
  int awakeAt10 = 0, awakeAt30 = 0;
  for (auto _ : state) {
    bench::LevelSceneRun run(bench::SyntheticLevel(objects), 0, true, physics);
    run.Step();  // the load: the scene is built and the objects spawned
    double sum = 0;
    bool sleeping = false;
    for (int frame = 1; frame <= 60 * Seconds; ++frame) {
      const double ms = bench::FrameTimes::Measure(bench::FrameClock::ThreadCpu, [&] { run.Step(); });
      sum += ms;
      const int stillAwake = AwakeObjects(*run.runtime);
      if (stillAwake > 0) awake.Add(ms);
      if (stillAwake == 0 && !sleeping) asleepAt = frame / 60.0;
      sleeping = stillAwake == 0;
      if (!sleeping) asleepAt = Seconds;
      if (frame == 60 * 10) awakeAt10 = stillAwake;
      if (frame == 60 * Seconds) awakeAt30 = stillAwake;
    }
    state.SetIterationTime(sum / 1000.0);
  }
  state.counters["objects"] = objects;
  state.counters["asleep_s"] = asleepAt;
  state.counters["awake_at_10s"] = awakeAt10;
  state.counters["awake_at_30s"] = awakeAt30;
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

}  // namespace
