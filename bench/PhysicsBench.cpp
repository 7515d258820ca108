// One physics substep of a bowl holding N small bodies: while they fall and pile up, and once
// the heap rests. Each runs on the tuned physics (stock:0) and on Bullet's own code (stock:1),
// the baseline the table sets ours beside.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/Runtime.h"
#include "core/SceneObject.h"
#include "core/Time.h"
#include "physics/Collider.h"
#include "physics/PhysicsWorld.h"
#include "physics/RigidBody.h"

namespace {

using namespace engine;

// A body's starting transform, recorded so that a drop can be repeated from the same place.
struct Pose {
  Vector3 position;
  Quaternion rotation;
};

class BowlScene {
 public:
  // No frame of this runtime is run; the benchmarks advance physics themselves through
  // World().StepOnce(), so the manual clock stays where it starts.
  BowlScene(int count, PhysicsBackend backend) : runtime_(std::make_unique<ManualClock>()) {
    world_ = &PhysicsWorld::Install(runtime_, {.backend = backend});
    auto& bowl = SceneObject::Create("Bowl");
    const auto part = [&](Vector3 position, Vector3 size) {
      auto& o = SceneObject::Create("Wall", &bowl);
      o.GetTransform().SetLocalPosition(position);
      o.AddComponent<BoxCollider>().SetSize(size);
    };
    // The floor's top lies at y = 0 (-0.25 + 0.5 / 2) and the walls' inner faces at 3 (3.25 - 0.5
    // / 2), leaving a 6 by 6 space. The last two walls are 6 long, not 7, to fit between the other
    // two without overlapping them.
    part({0, -0.25f, 0}, {7, 0.5f, 7});
    part({0, 2, 3.25f}, {7, 4, 0.5f});
    part({0, 2, -3.25f}, {7, 4, 0.5f});
    part({3.25f, 2, 0}, {0.5f, 4, 6});
    part({-3.25f, 2, 0}, {0.5f, 4, 6});
    // The fixed seed gives both backends the same heap for a given count, which keeps their times
    // comparable.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    auto& crib = SceneObject::Create("Crib");
    for (int i = 0; i < count; ++i) {
      auto& o = SceneObject::Create("o" + std::to_string(i), &crib);
      const Pose pose{{-1.5f + 3 * unit(random), 1.5f + 6 * unit(random), -1.5f + 3 * unit(random)},
                      EulerDegrees(360 * unit(random), 360 * unit(random), 360 * unit(random))};
      o.GetTransform().SetPositionAndRotation(pose.position, pose.rotation);
      // Shapes take turns by index: 100 bodies make 34 boxes, 33 spheres and 33 cylinders.
      switch (i % 3) {
        case 0:
          o.AddComponent<BoxCollider>().SetSize({0.4f, 0.3f, 0.35f});
          break;
        case 1:
          o.AddComponent<SphereCollider>().SetRadius(0.2f);
          break;
        default: {
          auto& c = o.AddComponent<CylinderCollider>();
          c.SetRadius(0.18f);
          c.SetHeight(0.3f);
        }
      }
      auto& body = o.AddComponent<RigidBody>();
      body.SetMass(0.2f);
      bodies_.push_back(&body);
      spawn_.push_back(pose);
    }
  }

  // Back to the spawn poses, at rest, awake.
  void Respawn() {
    // spawn_[i] belongs to bodies_[i]; the constructor fills both in step. Velocities are cleared
    // as well, or a body would carry the motion of the last drop into the next.
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
      bodies_[i]->GetTransform().SetPositionAndRotation(spawn_[i].position, spawn_[i].rotation);
      bodies_[i]->SetVelocity({0, 0, 0});
      bodies_[i]->SetAngularVelocity({0, 0, 0});
      bodies_[i]->WakeUp();
    }
  }

  PhysicsWorld& World() { return *world_; }

 private:
  // Declared first, so it is destroyed after the plain pointers below, which own nothing.
  Runtime runtime_;
  PhysicsWorld* world_;
  std::vector<RigidBody*> bodies_;
  std::vector<Pose> spawn_;
};

PhysicsBackend BackendOf(const benchmark::State& state) {
  return state.range(1) != 0 ? PhysicsBackend::Stock : PhysicsBackend::Tuned;
}

// The first 1.5 s after spawning: falling, hitting the floor, piling up.
void BM_PhysicsStepFalling(benchmark::State& state) {
  BowlScene scene(static_cast<int>(state.range(0)), BackendOf(state));
  constexpr int StepsPerDrop = 90;
  int step = 0;
  for (auto _ : state) {
    // After 90 timed steps the heap is reset with the timer paused. The first step from the
    // restored poses is untimed too, so later drops are timed from their second step, while the
    // first drop is timed from its very first.
    if (step == StepsPerDrop) {
      state.PauseTiming();
      scene.Respawn();
      scene.World().StepOnce();
      step = 0;
      state.ResumeTiming();
    }
    scene.World().StepOnce();
    ++step;
  }
  state.counters["bodies"] = static_cast<double>(state.range(0));
}

// The settled heap (asleep).
void BM_PhysicsStepResting(benchmark::State& state) {
  BowlScene scene(static_cast<int>(state.range(0)), BackendOf(state));
  // 900 untimed steps let the heap settle before measuring.
  for (int i = 0; i < 60 * 15; ++i) scene.World().StepOnce();
  for (auto _ : state) scene.World().StepOnce();
  // Read after the timed loop; anything above 0 means the figure includes bodies still awake.
  state.counters["awake"] = scene.World().AwakeBodyCount();
}

}  // namespace

// The order of the lists matters: range(0) is the body count and range(1) picks the backend,
// giving six runs.
BENCHMARK(BM_PhysicsStepFalling)
    ->ArgNames({"bodies", "stock"})
    ->ArgsProduct({{100, 200, 300}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStepResting)
    ->ArgNames({"bodies", "stock"})
    ->ArgsProduct({{100, 200, 300}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);
