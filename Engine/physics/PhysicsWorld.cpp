/*
 * Assembles a Bullet dynamics world from the parts the chosen backend calls for and ties its life
 * to a runtime. Install adds it as a physics-stage system, queues the owner of each rigid body and
 * collider already in the scene and builds them at once. From then on MarkDirty takes a body out
 * straight away and queues its owner, and Flush builds what is queued; the two body counts flush
 * first, so they include bodies still waiting.
 */
#include "physics/PhysicsWorld.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <algorithm>

#include "core/Runtime.h"
#include "core/Time.h"
#include "physics/Collider.h"
#include "physics/RigidBody.h"
#include "physics/internal/ContactSolver.h"
#include "physics/internal/IslandWorld.h"
#include "physics/internal/PhysicsWorldImpl.h"
#include "physics/internal/PrefetchingDispatcher.h"

namespace engine {
namespace {

// Bullet's own broadphase margin (a global of Bullet's, set by each world as it is made).
constexpr btScalar StockBroadphaseMargin = 0.05f;

}  // namespace

Vector3 ToVector(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btVector3 ToBullet(Vector3 v) { return {v.x, v.y, v.z}; }
// The engine's constructor takes w first and Bullet's takes it last; mixing them up still compiles
// but gives a wrong rotation.
Quaternion ToQuaternion(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
btQuaternion ToBullet(Quaternion q) { return {q.x, q.y, q.z, q.w}; }

PhysicsWorld& PhysicsWorld::Install(Runtime& runtime, PhysicsSettings settings) {
  PhysicsWorld& world =
      runtime.AddSystem(FrameStage::Physics, std::unique_ptr<PhysicsWorld>(new PhysicsWorld(settings)));
  for (RigidBody* body : runtime.FindComponents<RigidBody>()) world.MarkDirty(body->Owner());
  for (Collider* collider : runtime.FindComponents<Collider>()) world.MarkDirty(BodyOwnerOf(*collider));
  world.impl_->Flush();
  return world;
}

void PhysicsWorld::Uninstall() {
  if (Runtime::HasCurrent()) Runtime::Current().RemoveSystem<PhysicsWorld>();
}

PhysicsWorld* PhysicsWorld::Current() { return Runtime::CurrentSystem<PhysicsWorld>(); }

void PhysicsWorld::RunStage() { StepFrame(Time::DeltaTime()); }

PhysicsWorld::PhysicsWorld(PhysicsSettings settings) : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  // Clamped before the copy is stored, so Settings() reports the values in use: 0 or -3 becomes 1.
  settings.maxSubSteps = std::max(1, settings.maxSubSteps);
  settings.solverIterations = std::max(1, settings.solverIterations);
  m.settings = settings;
  const bool tuned = settings.backend == PhysicsBackend::Tuned;
  btDefaultCollisionConstructionInfo construction;
  // Bullet's pool hands out elements of one size, unchecked: room for our algorithms.
  if (tuned)
    construction.m_customCollisionAlgorithmMaxElementSize =
        static_cast<int>(std::max(sizeof(ConvexPairAlgorithm), sizeof(CompoundPairAlgorithm)));
  // The dispatcher points to the configuration and the world to all the other parts, so the world
  // is made last.
  m.configuration = std::make_unique<btDefaultCollisionConfiguration>(construction);
  m.dispatcher = tuned ? std::make_unique<PrefetchingDispatcher>(m.configuration.get(), m.compoundPairs)
                       : std::make_unique<btCollisionDispatcher>(m.configuration.get());
  m.broadphase = std::make_unique<btDbvtBroadphase>();
  if (tuned) {
    ConvexPairAlgorithm::Register(*m.dispatcher, m.convexPairs);
    CompoundPairAlgorithm::Register(*m.dispatcher, m.compoundPairs);
    m.solver = std::make_unique<ContactSolver>();
    m.world =
        std::make_unique<IslandWorld>(m.dispatcher.get(), m.broadphase.get(), m.solver.get(), m.configuration.get());
  } else {
    m.solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    m.world = std::make_unique<btDiscreteDynamicsWorld>(m.dispatcher.get(), m.broadphase.get(), m.solver.get(),
                                                        m.configuration.get());
  }
  m.world->setGravity(ToBullet(settings.gravity));
  btContactSolverInfo& solver = m.world->getSolverInfo();
  solver.m_numIterations = settings.solverIterations;
  // Split impulses push overlapping bodies apart without adding speed, so a packed heap does
  // not pop; warm starting lets a resting heap converge over a few substeps.
  solver.m_splitImpulse = 1;
  // Bullet counts penetration as a negative distance, so 0 sends every overlap down the split
  // path; a negative threshold would leave shallow ones to be corrected through velocity.
  solver.m_splitImpulsePenetrationThreshold = 0;
  solver.m_solverMode |= SOLVER_USE_WARMSTARTING;
  // This and the margin below are globals of Bullet's: the world made last sets them for all.
  gDeactivationTime = settings.sleepTime;
  gDbvtMargin = tuned ? settings.broadphaseMargin : StockBroadphaseMargin;
}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld::Impl::~Impl() {
  // Bodies leave while the world still exists, then are freed; the world goes before the parts it
  // points to.
  for (auto& [id, body] : bodies)
    if (body->body) world->removeRigidBody(body->body.get());
  bodies.clear();
  world.reset();
}

const PhysicsSettings& PhysicsWorld::Settings() const { return impl_->settings; }
Vector3 PhysicsWorld::Gravity() const { return impl_->settings.gravity; }

void PhysicsWorld::SetGravity(Vector3 gravity) {
  impl_->settings.gravity = gravity;
  impl_->world->setGravity(ToBullet(gravity));
  // Bullet's own setGravity passes sleeping bodies by, so each dynamic body is given the new value
  // here and woken to react to it.
  for (auto& [id, body] : impl_->bodies) {
    if (!body->dynamic) continue;
    if (body->rigidBody->UseGravity()) body->body->setGravity(ToBullet(gravity));
    body->body->activate(true);
  }
}

void PhysicsWorld::SetMaxSubSteps(int count) { impl_->settings.maxSubSteps = std::max(1, count); }

int PhysicsWorld::BodyCount() {
  impl_->Flush();
  return impl_->world->getNumCollisionObjects();
}

int PhysicsWorld::AwakeBodyCount() {
  impl_->Flush();
  int awake = 0;
  for (const auto& [id, body] : impl_->bodies)
    if (body->dynamic && body->body->isActive()) ++awake;
  return awake;
}

std::int64_t PhysicsWorld::SubStepCount() const { return impl_->subSteps; }

SceneObject& PhysicsWorld::BodyOwnerOf(const Collider& collider) {
  RigidBody* body = collider.Owner().GetComponentInParent<RigidBody>();
  return body ? body->Owner() : collider.Owner();
}

void PhysicsWorld::MarkDirty(SceneObject& bodyOwner) {
  impl_->Remove(bodyOwner.InstanceId());
  // The set keeps an owner marked several times, say once per collider, to one entry in the queue.
  if (impl_->dirtyIds.insert(bodyOwner.InstanceId()).second) impl_->dirty.emplace_back(&bodyOwner);
}

}  // namespace engine
