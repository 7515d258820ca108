#pragma once
// The physics world: one Bullet dynamics world stepped by the runtime.
//
// Installed into a runtime, it runs in the frame's physics stage: the frame's game time (so the
// time scale applies, and a time scale of 0 stops everything) goes into an accumulator that is
// spent in fixed substeps of 1/60 s, at most MaxSubSteps per frame; time beyond that is dropped
// so that a slow frame cannot snowball into slower ones. Contacts that began during the substeps
// are delivered after them, once per new touching pair, to every component of both bodies'
// objects (no game code runs inside the solver).
//
// Each frame, before the substeps, the world reads the scene: static and kinematic bodies
// follow their objects, and a dynamic body whose object was moved in code is teleported. After
// the substeps it writes the world position and rotation of every awake dynamic body back.
//
// The runtime owns the world: it dies with its runtime (or at Uninstall). Bodies that exist
// before the world is installed join it then.
#include <cstdint>
#include <memory>
#include <optional>

#include "core/Math.h"
#include "core/Runtime.h"

namespace engine {

class SceneObject;
class Collider;
class RigidBody;

struct RaycastHit {
  // The object that owns the body hit: the rigid body's object, or the static collider's.
  SceneObject* object = nullptr;
  Collider* collider = nullptr;
  RigidBody* rigidBody = nullptr;  // null for a static body
  Vector3 point{0, 0, 0};
  Vector3 normal{0, 0, 0};
  float distance = 0;
};

// The code that steps the world. Tuned: Bullet's world with our own island batching, contact
// solver, pair algorithms and fitted shapes, which give Bullet's results (to the bit where the
// tests compare them) in a fraction of its time. Stock: Bullet's own world, solver, algorithms and
// shapes, unchanged: the baseline the benchmarks measure ours against, and the way to keep playing
// on a Bullet release the tuned code has not been checked against yet.
enum class PhysicsBackend { Tuned, Stock };

struct PhysicsSettings {
  PhysicsBackend backend = PhysicsBackend::Tuned;
  Vector3 gravity{0, -9.81f, 0};
  float fixedTimeStep = 1.0f / 60.0f;
  int maxSubSteps = 8;
  // Measured against the settle time of the heaviest level's heap (48 seeds, frames until every
  // body sleeps): 8 iterations settle it as 12 do (median 418 and 370, slowest 625 and 802),
  // in two thirds of the solver's time.
  int solverIterations = 8;
  // A body whose speeds stay below these for sleepTime seconds falls asleep; a heap sleeps as a
  // whole once every body in it does. Lower values keep a heap of 300 small objects (a few
  // tenths of a unit) awake for good on the solver's residual jitter; these put it to sleep
  // about three seconds after the last object lands.
  float linearSleepThreshold = 0.5f;
  float angularSleepThreshold = 0.8f;
  float sleepTime = 0.6f;
  // How far the broadphase grows each moving body's box, so that it need not refile a body that
  // moves less than that (the tuned backend; the stock one keeps Bullet's 0.05). Two bodies are a
  // pair, and cost a narrow-phase call each substep, while their grown boxes overlap: in a heap of
  // 999 small objects 0.05 keeps 17k pairs for 4.4k touching ones, 0.02 13k.
  float broadphaseMargin = 0.02f;
};

class PhysicsWorld final : public RuntimeSystem {
 public:
  // Creates the world (replacing any earlier one) as the runtime's physics-stage system.
  static PhysicsWorld& Install(Runtime& runtime, PhysicsSettings settings = {});
  // Destroys the current runtime's world, if it has one.
  static void Uninstall();
  // The current runtime's world, or null.
  static PhysicsWorld* Current();

  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  const PhysicsSettings& Settings() const;
  Vector3 Gravity() const;
  void SetGravity(Vector3 gravity);
  void SetMaxSubSteps(int count);

  // The physics stage: substeps for seconds of game time, then the contact calls.
  void StepFrame(float seconds);
  // Exactly one substep, scene sync and contact calls included (benchmarks, tools).
  void StepOnce();

  // The first body along the ray. With a spread above 0, a ray that meets no rigid body (only
  // static ones, or nothing) takes the first rigid body it passes within spread × distance of:
  // a tolerance that stays the same size on screen. Either way one pass over the bodies whose
  // boxes the ray crosses.
  std::optional<RaycastHit> Raycast(Vector3 origin, Vector3 direction, float maxDistance, float spread = 0);

  // Bodies in the simulation (static ones included), and how many dynamic ones are awake.
  int BodyCount();
  int AwakeBodyCount();
  // Substeps run since the world was made.
  std::int64_t SubStepCount() const;

  // Bookkeeping from the components: the body of this owner must be rebuilt. It leaves the
  // simulation at once and is rebuilt before the next step or query.
  void MarkDirty(SceneObject& bodyOwner);
  // The object whose body a collider belongs to.
  static SceneObject& BodyOwnerOf(const Collider& collider);

  struct Impl;
  Impl& Internal() { return *impl_; }

 private:
  explicit PhysicsWorld(PhysicsSettings settings);
  void RunStage() override;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
