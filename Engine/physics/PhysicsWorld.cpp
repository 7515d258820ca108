#include "physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

#include "BulletCollision/NarrowPhaseCollision/btRaycastCallback.h"
#include "core/ParentFrameCache.h"
#include "core/Runtime.h"
#include "core/Time.h"
#include "physics/Collider.h"
#include "physics/CompoundPairAlgorithm.h"
#include "physics/ContactSolver.h"
#include "physics/ConvexPairAlgorithm.h"
#include "physics/HullSimplifier.h"
#include "physics/IslandWorld.h"
#include "physics/PhysicsWorldImpl.h"
#include "physics/RigidBody.h"
#include "physics/ShapeRay.h"

namespace engine {
namespace {

// A contact point this close (or penetrating) counts as touching; a pair stays touching until
// Bullet drops its last contact point, so resting contacts that flicker do not begin again.
constexpr btScalar TouchDistance = 0.002f;
// Rays are finite in Bullet.
constexpr float LongestRay = 1.0e5f;

std::unique_ptr<btCollisionShape> MakeShape(const Collider& collider, Vector3 scale) {
  const auto axisScale = [&](Axis a) { return scale[static_cast<int>(a)]; };
  const auto radialScale = [&](Axis a) {
    const int i = static_cast<int>(a);
    return std::max(scale[(i + 1) % 3], scale[(i + 2) % 3]);
  };
  const float largest = std::max({scale.x, scale.y, scale.z});
  std::unique_ptr<btCollisionShape> shape;
  if (auto* box = dynamic_cast<const BoxCollider*>(&collider)) {
    const Vector3 half = box->Size() * scale * 0.5f;
    auto made = std::make_unique<btBoxShape>(ToBullet(half));
    // The margin lies inside a box: keep it well within thin boxes.
    made->setMargin(std::min(btScalar(0.04), btScalar(0.2f * std::min({half.x, half.y, half.z}))));
    shape = std::move(made);
  } else if (auto* sphere = dynamic_cast<const SphereCollider*>(&collider)) {
    shape = std::make_unique<btSphereShape>(sphere->Radius() * largest);
  } else if (auto* capsule = dynamic_cast<const CapsuleCollider*>(&collider)) {
    const float r = capsule->Radius() * radialScale(capsule->Direction());
    // Bullet's height is the straight part between the two hemisphere centres.
    const float straight = std::max(0.0f, capsule->Height() * axisScale(capsule->Direction()) - 2 * r);
    switch (capsule->Direction()) {
      case Axis::X:
        shape = std::make_unique<btCapsuleShapeX>(r, straight);
        break;
      case Axis::Y:
        shape = std::make_unique<btCapsuleShape>(r, straight);
        break;
      case Axis::Z:
        shape = std::make_unique<btCapsuleShapeZ>(r, straight);
        break;
    }
  } else if (auto* cylinder = dynamic_cast<const CylinderCollider*>(&collider)) {
    const float r = cylinder->Radius() * radialScale(cylinder->Direction());
    const float halfHeight = cylinder->Height() * axisScale(cylinder->Direction()) * 0.5f;
    std::unique_ptr<btCylinderShape> made;
    switch (cylinder->Direction()) {
      case Axis::X:
        made = std::make_unique<btCylinderShapeX>(btVector3(halfHeight, r, r));
        break;
      case Axis::Y:
        made = std::make_unique<btCylinderShape>(btVector3(r, halfHeight, r));
        break;
      case Axis::Z:
        made = std::make_unique<btCylinderShapeZ>(btVector3(r, r, halfHeight));
        break;
    }
    made->setMargin(std::min(btScalar(0.04), btScalar(0.2f * std::min(r, halfHeight))));
    shape = std::move(made);
  }
  return shape;
}

// The hull of points (already in the body's frame), simplified to at most MaxHullVertices.
std::shared_ptr<btCollisionShape> MakeHullShape(const std::vector<Vector3>& points) {
  auto made = std::make_shared<PlanedHullShape>();
  Vector3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  for (Vector3 p : SimplifyHull(points, ConvexHullCollider::MaxHullVertices)) {
    made->addPoint(ToBullet(p), false);
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  made->recalcLocalAabb();
  // A hull's margin lies outside its points; a thin one keeps small objects from floating.
  const Vector3 extent = hi - lo;
  made->setMargin(std::min(btScalar(0.02), btScalar(0.05f * std::min({extent.x, extent.y, extent.z}))));
  made->Prepare();
  return made;
}

// Collects the bodies whose bounding boxes a ray crosses, with the fraction of the ray where it
// enters each box. With a spread, each box is grown by the tolerance at its own distance (its
// far end's along the ray, or its body's origin's if farther: where the nearby test measures
// it); the tree, which knows no distances, is asked with the tolerance at the ray's end.
class RayBoxes final : public btBroadphaseRayCallback {
 public:
  RayBoxes(const btVector3& from, const btVector3& to, btScalar spread, std::vector<RayCandidate>& out)
      : from_(from), to_(to), spread_(spread), out_(out) {
    direction_ = to - from;
    direction_.normalize();
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = direction_[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : 1 / direction_[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    m_lambda_max = direction_.dot(to - from);
  }
  bool process(const btBroadphaseProxy* proxy) override {
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    const btScalar origin = (object->getWorldTransform().getOrigin() - from_).dot(direction_);
    btScalar farCorner = 0;
    for (int i = 0; i < 3; ++i)
      farCorner +=
          std::max((proxy->m_aabbMin[i] - from_[i]) * direction_[i], (proxy->m_aabbMax[i] - from_[i]) * direction_[i]);
    const btScalar grow = spread_ * std::max({btScalar(0), origin, farCorner});
    const btVector3 lo = proxy->m_aabbMin - btVector3(grow, grow, grow);
    const btVector3 hi = proxy->m_aabbMax + btVector3(grow, grow, grow);
    btScalar entry = 1;
    btVector3 normal;
    // A ray starting inside the box enters it at 0.
    if (TestPointAgainstAabb2(lo, hi, from_)) {
      entry = 0;
    } else if (!btRayAabb(from_, to_, lo, hi, entry, normal)) {
      return true;  // its box was crossed only within the tree's wider tolerance
    }
    out_.push_back({object, entry});
    return true;
  }

 private:
  btVector3 from_, to_, direction_;
  btScalar spread_;
  std::vector<RayCandidate>& out_;
};

// A dynamic or kinematic body (Bullet flags both kinds of massless body static).
bool HasRigidBody(const btCollisionObject& object) {
  const auto* body = static_cast<const PhysicsBody*>(object.getUserPointer());
  return body && body->rigidBody;
}

bool SamePose(const btTransform& t) {
  return t.getOrigin().length2() < 1e-12f && std::abs(std::abs(t.getRotation().getW()) - 1) < 1e-7f;
}

}  // namespace

Vector3 ToVector(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btVector3 ToBullet(Vector3 v) { return {v.x, v.y, v.z}; }
Quaternion ToQuaternion(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
btQuaternion ToBullet(Quaternion q) { return {q.x, q.y, q.z, q.w}; }

// ---- installation ----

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

PhysicsWorld* PhysicsWorld::Current() {
  return Runtime::HasCurrent() ? Runtime::Current().FindSystem<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::RunStage() { StepFrame(Time::DeltaTime()); }

PhysicsWorld::PhysicsWorld(PhysicsSettings settings) : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  settings.maxSubSteps = std::max(1, settings.maxSubSteps);
  settings.solverIterations = std::max(1, settings.solverIterations);
  m.settings = settings;
  btDefaultCollisionConstructionInfo construction;
  // Bullet's pool hands out elements of one size, unchecked: room for our algorithms.
  construction.m_customCollisionAlgorithmMaxElementSize =
      static_cast<int>(std::max(sizeof(ConvexPairAlgorithm), sizeof(CompoundPairAlgorithm)));
  m.configuration = std::make_unique<btDefaultCollisionConfiguration>(construction);
  m.dispatcher = std::make_unique<btCollisionDispatcher>(m.configuration.get());
  ConvexPairAlgorithm::Register(*m.dispatcher, m.convexPairs);
  CompoundPairAlgorithm::Register(*m.dispatcher, m.compoundPairs);
  m.broadphase = std::make_unique<btDbvtBroadphase>();
  m.solver = std::make_unique<ContactSolver>();
  m.world =
      std::make_unique<IslandWorld>(m.dispatcher.get(), m.broadphase.get(), m.solver.get(), m.configuration.get());
  m.world->setGravity(ToBullet(settings.gravity));
  btContactSolverInfo& solver = m.world->getSolverInfo();
  solver.m_numIterations = settings.solverIterations;
  // Split impulses push overlapping bodies apart without adding speed, so a packed heap does
  // not pop; warm starting lets a resting heap converge over a few substeps.
  solver.m_splitImpulse = 1;
  solver.m_splitImpulsePenetrationThreshold = 0;
  solver.m_solverMode |= SOLVER_USE_WARMSTARTING;
  gDeactivationTime = settings.sleepTime;
}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld::Impl::~Impl() {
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
  if (impl_->dirtyIds.insert(bodyOwner.InstanceId()).second) impl_->dirty.emplace_back(&bodyOwner);
}

// ---- bodies ----

PhysicsBody* PhysicsWorld::Impl::Find(int ownerId) {
  auto it = bodies.find(ownerId);
  return it == bodies.end() ? nullptr : it->second.get();
}

PhysicsBody* PhysicsWorld::Impl::FindBuilt(const RigidBody& rigidBody) {
  PhysicsBody* body = Find(rigidBody.Owner().InstanceId());
  return body && body->rigidBody == &rigidBody ? body : nullptr;
}

std::shared_ptr<btCollisionShape> PhysicsWorld::Impl::HullShape(const ConvexHullCollider& hull, Vector3 scale) {
  const std::shared_ptr<const std::vector<Vector3>>& points = hull.SharedPoints();
  if (points->size() < 4) return nullptr;
  const HullShapeKey key{points.get(), scale, hull.Center()};
  if (auto found = hullShapes.find(key); found != hullShapes.end()) {
    if (auto shape = found->second.shape.lock(); shape && found->second.points.lock() == points) return shape;
  }
  std::erase_if(hullShapes, [](const auto& entry) { return entry.second.shape.expired(); });
  std::vector<Vector3> local;
  local.reserve(points->size());
  for (Vector3 p : *points) local.push_back((p - hull.Center()) * scale);
  auto shape = MakeHullShape(local);
  hullShapes[key] = HullShapeEntry{points, shape};
  return shape;
}

void PhysicsWorld::Impl::WakeTouching(const btCollisionObject& body) {
  for (int i = 0, n = dispatcher->getNumManifolds(); i < n; ++i) {
    const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
    if (manifold->getNumContacts() == 0) continue;
    const btCollisionObject* other = manifold->getBody0() == &body   ? manifold->getBody1()
                                     : manifold->getBody1() == &body ? manifold->getBody0()
                                                                     : nullptr;
    if (other && !other->isStaticOrKinematicObject()) const_cast<btCollisionObject*>(other)->activate(true);
  }
}

void PhysicsWorld::Impl::Remove(int ownerId) {
  auto it = bodies.find(ownerId);
  if (it == bodies.end()) return;
  PhysicsBody& b = *it->second;
  if (b.rigidBody) {
    // Carried over to the rebuilt body, or kept while out of the world.
    b.rigidBody->velocity_ = ToVector(b.body->getLinearVelocity());
    b.rigidBody->angularVelocity_ = ToVector(b.body->getAngularVelocity());
    b.rigidBody->sleeping_ = b.body->getActivationState() == ISLAND_SLEEPING;
  }
  // A sleeping heap stays asleep on its own: what rested on this body would hang in the air.
  WakeTouching(*b.body);
  world->removeRigidBody(b.body.get());
  bodies.erase(it);
}

void PhysicsWorld::Impl::Flush() {
  if (dirty.empty()) return;
  std::vector<Ref<SceneObject>> pending;
  pending.swap(dirty);
  dirtyIds.clear();
  for (auto& ref : pending)
    if (SceneObject* owner = ref.Get()) Build(*owner);
}

void PhysicsWorld::Impl::Build(SceneObject& owner) {
  Remove(owner.InstanceId());
  if (!owner.ActiveInHierarchy()) return;
  RigidBody* rigidBody = owner.GetComponent<RigidBody>();
  std::vector<Collider*> colliders;
  if (rigidBody) {
    if (!rigidBody->IsActiveAndEnabled()) return;
    for (Collider* c : owner.GetComponentsInChildren<Collider>())
      if (c->IsActiveAndEnabled() && c->Owner().GetComponentInParent<RigidBody>() == rigidBody) colliders.push_back(c);
  } else {
    if (owner.GetComponentInParent<RigidBody>()) return;  // part of the body above
    for (Collider* c : owner.GetComponents<Collider>())
      if (c->IsActiveAndEnabled()) colliders.push_back(c);
  }
  if (colliders.empty()) return;

  auto record = std::make_unique<PhysicsBody>();
  PhysicsBody& b = *record;
  b.owner = &owner;
  b.ownerId = owner.InstanceId();
  b.rigidBody = rigidBody;
  b.dynamic = rigidBody && !rigidBody->IsKinematic();
  b.kinematic = rigidBody && rigidBody->IsKinematic();

  const Transform& ownerTransform = owner.GetTransform();
  const Vector3 ownerPosition = ownerTransform.Position();
  const Quaternion ownerRotation = ownerTransform.Rotation();
  const Quaternion toOwner = glm::conjugate(ownerRotation);
  std::vector<btTransform> poses;
  for (Collider* c : colliders) {
    const Transform& t = c->GetTransform();
    const Vector3 scale = glm::abs(t.LossyScale());
    const auto* hull = dynamic_cast<const ConvexHullCollider*>(c);
    std::shared_ptr<btCollisionShape> shape = hull ? HullShape(*hull, scale) : MakeShape(*c, scale);
    if (!shape) continue;
    const Vector3 centre = t.TransformPoint(c->Center());
    poses.emplace_back(ToBullet(toOwner * t.Rotation()), ToBullet(toOwner * (centre - ownerPosition)));
    b.colliders.push_back(c);
    b.shapes.push_back(std::move(shape));
  }
  if (b.shapes.empty()) return;
  if (b.shapes.size() == 1 && SamePose(poses[0])) {
    b.shape = b.shapes[0].get();
  } else {
    auto compound = std::make_shared<FittedCompoundShape>(b.shapes.size() > 4);
    for (std::size_t i = 0; i < b.shapes.size(); ++i) compound->addChildShape(poses[i], b.shapes[i].get());
    b.shape = compound.get();
    b.shapes.push_back(std::move(compound));
  }

  const float mass = b.dynamic ? rigidBody->Mass() : 0.0f;
  btVector3 inertia(0, 0, 0);
  if (b.dynamic) b.shape->calculateLocalInertia(mass, inertia);
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, b.shape, inertia);
  info.m_startWorldTransform = btTransform(ToBullet(ownerRotation), ToBullet(ownerPosition));
  const Collider& surface = *b.colliders.front();
  info.m_friction = surface.Friction();
  info.m_rollingFriction = surface.RollingFriction();
  info.m_spinningFriction = surface.RollingFriction();
  info.m_restitution = surface.Restitution();
  if (rigidBody) {
    info.m_linearDamping = rigidBody->LinearDamping();
    info.m_angularDamping = rigidBody->AngularDamping();
  }
  info.m_linearSleepingThreshold = settings.linearSleepThreshold;
  info.m_angularSleepingThreshold = settings.angularSleepThreshold;
  b.body = std::make_unique<btRigidBody>(info);
  btRigidBody& body = *b.body;
  body.setUserPointer(&b);

  if (b.kinematic) {
    body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    body.setActivationState(DISABLE_DEACTIVATION);
  }
  if (b.dynamic) {
    if (!rigidBody->UseGravity()) body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // Small bodies falling fast would pass through thin walls between two substeps. Moving less
    // than their smallest half extent per substep, the contact solver pushes them back out of
    // what they entered; only beyond that does a swept sphere stop them, so the sweep runs for
    // the few fast, small bodies and not for a whole falling heap.
    btVector3 lo, hi;
    b.shape->getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 half = (hi - lo) * 0.5f;
    const btScalar smallest = std::min({half.x(), half.y(), half.z()});
    body.setCcdMotionThreshold(smallest);
    body.setCcdSweptSphereRadius(smallest * 0.8f);
  }

  world->addRigidBody(&body);
  if (b.dynamic) {
    if (!rigidBody->UseGravity()) body.setGravity(btVector3(0, 0, 0));
    body.setLinearVelocity(ToBullet(rigidBody->velocity_));
    body.setAngularVelocity(ToBullet(rigidBody->angularVelocity_));
    if (rigidBody->pendingForce_ != Vector3(0)) body.applyCentralForce(ToBullet(rigidBody->pendingForce_));
    if (rigidBody->pendingTorque_ != Vector3(0)) body.applyTorque(ToBullet(rigidBody->pendingTorque_));
    rigidBody->pendingForce_ = rigidBody->pendingTorque_ = Vector3(0);
    if (rigidBody->sleeping_) body.setActivationState(ISLAND_SLEEPING);
  }
  b.syncedPosition = ownerPosition;
  b.syncedRotation = ownerRotation;
  bodies[b.ownerId] = std::move(record);
}

// ---- stepping ----

void PhysicsWorld::StepFrame(float seconds) {
  Impl& m = *impl_;
  m.Flush();
  const double step = m.settings.fixedTimeStep;
  m.accumulator += std::max(0.0f, seconds);
  int done = 0;
  // A frame of exactly one substep must not fall short by rounding.
  while (m.accumulator + 1e-6 >= step) {
    if (done == m.settings.maxSubSteps) {
      m.accumulator = 0;
      break;
    }
    if (done == 0) m.ReadScene();
    m.SubStep();
    m.accumulator -= step;
    ++done;
  }
  m.accumulator = std::max(0.0, m.accumulator);
  if (done > 0) m.WriteScene();
  m.DeliverContacts();
}

void PhysicsWorld::StepOnce() {
  Impl& m = *impl_;
  m.Flush();
  m.ReadScene();
  m.SubStep();
  m.WriteScene();
  m.DeliverContacts();
}

void PhysicsWorld::Impl::ReadScene() {
  if (sceneSeen == Transform::ChangeCount()) return;
  ParentFrameCache frames;
  for (auto& [id, record] : bodies) {
    PhysicsBody& b = *record;
    SceneObject* owner = b.owner.Get();
    if (!owner) continue;
    const auto [position, rotation] = frames.WorldPose(owner->GetTransform());
    if (position == b.syncedPosition && rotation == b.syncedRotation) continue;
    const btTransform pose(ToBullet(rotation), ToBullet(position));
    b.body->setWorldTransform(pose);
    if (b.dynamic) {
      // Moved in code: a teleport, not a sweep.
      b.body->setInterpolationWorldTransform(pose);
      b.body->activate(true);
    }
    // A kinematic body keeps its interpolation pose, so the next substep derives its speed
    // from the move and it pushes what it meets.
    world->updateSingleAabb(b.body.get());
    b.syncedPosition = position;
    b.syncedRotation = rotation;
  }
  sceneSeen = Transform::ChangeCount();
}

void PhysicsWorld::Impl::WriteScene() {
  const bool readBeforeWrite = sceneSeen == Transform::ChangeCount();
  ParentFrameCache frames;
  for (auto& [id, record] : bodies) {
    PhysicsBody& b = *record;
    if (!b.dynamic || !b.body->isActive()) continue;
    SceneObject* owner = b.owner.Get();
    if (!owner) continue;
    const btTransform& pose = b.body->getWorldTransform();
    // Read back, so that rounding through the parent chain is not taken for a move in code.
    std::tie(b.syncedPosition, b.syncedRotation) =
        frames.SetWorldPose(owner->GetTransform(), ToVector(pose.getOrigin()), ToQuaternion(pose.getRotation()));
  }
  // Only the world moved the scene, so the next read has nothing to pick up.
  if (readBeforeWrite) sceneSeen = Transform::ChangeCount();
}

void PhysicsWorld::Impl::SubStep() {
  const btScalar step = settings.fixedTimeStep;
  world->stepSimulation(step, 0, step);
  ++subSteps;
  CollectContacts();
}

void PhysicsWorld::Impl::CollectContacts() {
  touchingNext.Clear();
  fresh.clear();
  const int manifolds = dispatcher->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
    const int points = manifold->getNumContacts();
    if (points == 0) continue;
    auto* a = static_cast<PhysicsBody*>(manifold->getBody0()->getUserPointer());
    auto* b = static_cast<PhysicsBody*>(manifold->getBody1()->getUserPointer());
    if (!a || !b || a == b) continue;
    if (touching.Contains(a->ownerId, b->ownerId)) {
      touchingNext.Insert(a->ownerId, b->ownerId);
      continue;
    }
    bool touches = false;
    for (int j = 0; j < points && !touches; ++j) touches = manifold->getContactPoint(j).getDistance() <= TouchDistance;
    // Compound bodies have one manifold per pair of parts: each pair begins once.
    if (touches && touchingNext.Insert(a->ownerId, b->ownerId)) {
      if (a->ownerId > b->ownerId) std::swap(a, b);
      fresh.emplace_back(a, b);
    }
  }
  // Delivered in the order of the pairs' ids, whatever the order of the manifolds.
  const auto ids = [](const std::pair<PhysicsBody*, PhysicsBody*>& p) {
    return std::make_pair(p.first->ownerId, p.second->ownerId);
  };
  std::sort(fresh.begin(), fresh.end(), [&](const auto& x, const auto& y) { return ids(x) < ids(y); });
  for (const auto& [a, b] : fresh) begun.emplace_back(a->owner, b->owner);
  std::swap(touching, touchingNext);
}

void PhysicsWorld::Impl::DeliverContacts() {
  if (begun.empty()) return;
  std::vector<std::pair<Ref<SceneObject>, Ref<SceneObject>>> events;
  events.swap(begun);
  // Still simulated: a contact call may have disabled, deactivated or destroyed either side.
  const auto live = [this](const Ref<SceneObject>& ref) {
    SceneObject* o = ref.Get();
    return o && !o->IsDestroying() && Find(o->InstanceId()) != nullptr;
  };
  const auto deliver = [&](const Ref<SceneObject>& to, const Ref<SceneObject>& other) {
    const auto components = to->GetComponents<Component>();
    std::vector<Ref<Component>> refs(components.begin(), components.end());
    for (auto& c : refs) {
      if (!live(to) || !live(other)) return;
      if (c) c->DeliverContactBegin(*other);
    }
  };
  for (auto& [a, b] : events) {
    if (!live(a) || !live(b)) continue;
    deliver(a, b);
    deliver(b, a);
  }
}

// ---- queries ----

std::optional<RaycastHit> PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, float spread) {
  Impl& m = *impl_;
  const float length = glm::length(direction);
  if (!(length > 1e-12f) || !(maxDistance > 0)) return std::nullopt;
  m.Flush();
  m.ReadScene();  // nothing to do unless something moved since the last step or query
  const Vector3 unit = direction / length;
  const float reach = std::min(maxDistance, LongestRay);
  spread = std::max(0.0f, spread);
  const btVector3 from = ToBullet(origin);
  const btVector3 to = ToBullet(origin + unit * reach);

  // The boxes the ray crosses (each grown by the tolerance at its distance), nearest first. Each
  // is tested in closed form, and only until the next box starts beyond the nearest hit: in a heap
  // that is one or two shapes, not every body along the ray.
  std::vector<RayCandidate>& boxes = m.rayCandidates;
  boxes.clear();
  const btVector3 widest(spread * reach, spread * reach, spread * reach);
  RayBoxes gather(from, to, spread, boxes);
  m.broadphase->rayTest(from, to, gather, -widest, widest);
  std::sort(boxes.begin(), boxes.end(), [](const RayCandidate& a, const RayCandidate& b) { return a.entry < b.entry; });

  struct Found {
    const btCollisionObject* object = nullptr;
    btScalar fraction = 1;
    btVector3 normal{0, 0, 0};
    int child = -1;
  } exact, near;
  const btTransform fromPose(btQuaternion::getIdentity(), from), toPose(btQuaternion::getIdentity(), to);
  for (const RayCandidate& box : boxes) {
    if (box.entry > exact.fraction) break;
    const btCollisionObject& object = *box.object;
    const btTransform& pose = object.getWorldTransform();
    const btTransform back = pose.inverse();
    ShapeRayHit shapeHit;
    switch (RayTestShape(*object.getCollisionShape(), back * from, back * to, 0, shapeHit)) {
      case ShapeRayResult::Hit:
        if (shapeHit.fraction < exact.fraction)
          exact = {&object, shapeHit.fraction, pose.getBasis() * shapeHit.normal, shapeHit.child};
        continue;
      case ShapeRayResult::Unsupported: {
        btCollisionWorld::ClosestRayResultCallback single(from, to);
        // The exact ray test: the default one is off by up to a collision margin on boxes.
        single.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        btCollisionWorld::rayTestSingle(fromPose, toPose, box.object, object.getCollisionShape(), pose, single);
        if (single.hasHit() && single.m_closestHitFraction < exact.fraction)
          exact = {&object, single.m_closestHitFraction, single.m_hitNormalWorld, -1};
        continue;
      }
      case ShapeRayResult::Miss:
        break;
    }
    // Missed by a little: a rigid body within the tolerance (growing with the distance, as
    // a fixed number of pixels on screen does) is the nearest-by candidate.
    if (spread <= 0 || !HasRigidBody(object) || near.object) continue;
    const btScalar grow =
        spread * std::max(btScalar(0), (pose.getOrigin() - from).dot(to - from) / (to - from).length());
    if (RayTestShape(*object.getCollisionShape(), back * from, back * to, grow, shapeHit) == ShapeRayResult::Hit)
      near = {&object, shapeHit.fraction, pose.getBasis() * shapeHit.normal, shapeHit.child};
  }
  // The body the ray meets wins; a body it passes close by wins over the floor behind it.
  const bool exactIsBody = exact.object && HasRigidBody(*exact.object);
  const Found& found = !exactIsBody && near.object ? near : exact;
  if (!found.object) return std::nullopt;
  auto* body = static_cast<PhysicsBody*>(found.object->getUserPointer());
  if (!body || !body->owner) return std::nullopt;
  RaycastHit hit;
  hit.object = body->owner.Get();
  const bool compound = body->shape->isCompound();
  const std::size_t index = compound && found.child >= 0 ? static_cast<std::size_t>(found.child) : 0;
  hit.collider = index < body->colliders.size() ? body->colliders[index] : body->colliders.front();
  hit.rigidBody = body->rigidBody;
  hit.point = ToVector(from.lerp(to, found.fraction));
  hit.normal = glm::normalize(ToVector(found.normal));
  hit.distance = static_cast<float>(found.fraction) * reach;
  return hit;
}

}  // namespace engine
