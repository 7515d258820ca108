// Building the simulated bodies from the scene's rigid bodies and colliders, and taking them out.
#include <algorithm>
#include <cmath>
#include <limits>

#include "physics/Collider.h"
#include "physics/HullSimplifier.h"
#include "physics/PhysicsWorld.h"
#include "physics/RigidBody.h"
#include "physics/internal/BodyShapes.h"
#include "physics/internal/PhysicsWorldImpl.h"

namespace engine {
namespace {

// Null for a collider type not handled here, which Build then skips. Expects a scale without
// negative parts, as Build passes it.
std::unique_ptr<btCollisionShape> MakeShape(const Collider& collider, Vector3 scale) {
  const auto axisScale = [&](Axis a) { return scale[static_cast<int>(a)]; };
  // The larger scale of the two axes across a, since a round cross-section cannot become an
  // ellipse: for Y and a scale of (2, 5, 3) it is 3.
  const auto radialScale = [&](Axis a) {
    const int i = static_cast<int>(a);
    return std::max(scale[(i + 1) % 3], scale[(i + 2) % 3]);
  };
  const float largest = std::max({scale.x, scale.y, scale.z});
  std::unique_ptr<btCollisionShape> shape;
  if (auto* box = dynamic_cast<const BoxCollider*>(&collider)) {
    // With a smallest half extent of 0.1 the margin set below is 0.02; from 0.2 upwards it stays
    // at 0.04.
    const Vector3 half = box->Size() * scale * 0.5f;
    auto made = std::make_unique<btBoxShape>(ToBullet(half));
    // The margin lies inside a box: keep it well within thin boxes.
    made->setMargin(std::min(btScalar(0.04), btScalar(0.2f * std::min({half.x, half.y, half.z}))));
    shape = std::move(made);
  } else if (auto* sphere = dynamic_cast<const SphereCollider*>(&collider)) {
    shape = std::make_unique<btSphereShape>(sphere->Radius() * largest);
  } else if (auto* capsule = dynamic_cast<const CapsuleCollider*>(&collider)) {
    // Radius 0.5 and height 2 leave a straight part of 1. A height of 0.8 would leave -0.2, which
    // is clamped to 0: a ball 1 high, taller than asked.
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
    // In the half extents each case passes, the entry on the cylinder's own axis is half its
    // height and the other two are the radius.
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
std::shared_ptr<btCollisionShape> MakeHullShape(const std::vector<Vector3>& points, PhysicsBackend backend) {
  const bool tuned = backend == PhysicsBackend::Tuned;
  const std::shared_ptr<btConvexHullShape> made =
      tuned ? std::make_shared<PlanedHullShape>() : std::make_shared<btConvexHullShape>();
  Vector3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  for (Vector3 p : SimplifyHull(points, ConvexHullCollider::MaxHullVertices)) {
    // False puts off the bounds update that Bullet would otherwise redo for each point;
    // recalcLocalAabb does it once after the loop.
    made->addPoint(ToBullet(p), false);
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  made->recalcLocalAabb();
  // A hull's margin lies outside its points; a thin one keeps small objects from floating.
  const Vector3 extent = hi - lo;
  // A hull 0.1 thick gets a margin of 0.005; the cap of 0.02 is reached at a thickness of 0.4.
  made->setMargin(std::min(btScalar(0.02), btScalar(0.05f * std::min({extent.x, extent.y, extent.z}))));
  if (tuned) static_cast<PlanedHullShape&>(*made).Prepare();
  return made;
}

// Whether t is as good as the identity: shifted by less than a millionth of a unit and turned by
// less than about 0.0009 radians. The absolute value of w is taken because q and -q are the same
// rotation.
bool SamePose(const btTransform& t) {
  return t.getOrigin().length2() < 1e-12f && std::abs(std::abs(t.getRotation().getW()) - 1) < 1e-7f;
}

}  // namespace

PhysicsBody* PhysicsWorld::Impl::Find(int ownerId) {
  auto it = bodies.find(ownerId);
  return it == bodies.end() ? nullptr : it->second.get();
}

// The record under the owner's id may be a static body or belong to another rigid body component,
// so the pointer is compared too.
PhysicsBody* PhysicsWorld::Impl::FindBuilt(const RigidBody& rigidBody) {
  PhysicsBody* body = Find(rigidBody.Owner().InstanceId());
  return body && body->rigidBody == &rigidBody ? body : nullptr;
}

std::shared_ptr<btCollisionShape> PhysicsWorld::Impl::HullShape(const ConvexHullCollider& hull, Vector3 scale) {
  const std::shared_ptr<const std::vector<Vector3>>& points = hull.SharedPoints();
  if (points->size() < 4) return nullptr;
  const HullShapeKey key{points.get(), scale, hull.Center()};
  if (auto found = hullShapes.find(key); found != hullShapes.end()) {
    // The key holds only the address of the points, and a new vector can land where a freed one
    // was. Locking the stored weak pointer and comparing it proves that these are the same points.
    if (auto shape = found->second.shape.lock(); shape && found->second.points.lock() == points) return shape;
  }
  // The cache holds weak pointers, so a hull lives only as long as something outside it uses it;
  // entries of dead ones are swept on each miss.
  std::erase_if(hullShapes, [](const auto& entry) { return entry.second.shape.expired(); });
  std::vector<Vector3> local;
  local.reserve(points->size());
  // Points are taken relative to the collider's centre because Build puts that centre into the
  // shape's pose; leaving it in would shift the hull twice.
  for (Vector3 p : *points) local.push_back((p - hull.Center()) * scale);
  auto shape = MakeHullShape(local, settings.backend);
  hullShapes[key] = HullShapeEntry{points, shape};
  return shape;
}

void PhysicsWorld::Impl::WakeTouching(const btCollisionObject& body) {
  for (int i = 0, n = dispatcher->getNumManifolds(); i < n; ++i) {
    const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
    // A manifold without contacts belongs to a pair that is near but not touching, so nothing
    // rests on the body there.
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
  // Leaving the world releases the body's manifolds, which WakeTouching reads, so the wake comes
  // first. The erase comes last because it destroys the btRigidBody the world points to.
  world->removeRigidBody(b.body.get());
  bodies.erase(it);
}

void PhysicsWorld::Impl::Flush() {
  if (dirty.empty()) return;
  std::vector<Ref<SceneObject>> pending;
  // Works on a list of its own, so an owner marked during the builds goes into the fresh queue for
  // the next flush and does not disturb this loop.
  pending.swap(dirty);
  dirtyIds.clear();
  // An owner destroyed since it was queued gives null and is passed over.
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
    // A collider below a nested rigid body belongs to that nearer one and is left out here.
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
    // The pose is in the owner's frame without the owner's scale, which is already in the shape
    // and the centre. For an unrotated owner at (10, 0, 0), a centre at (12, 1, 0) gives (2, 1,
    // 0).
    poses.emplace_back(ToBullet(toOwner * t.Rotation()), ToBullet(toOwner * (centre - ownerPosition)));
    b.colliders.push_back(c);
    b.shapes.push_back(std::move(shape));
  }
  if (b.shapes.empty()) return;
  // A lone shape at the body's origin is used directly; an offset or turned one needs a compound
  // to carry its pose.
  if (b.shapes.size() == 1 && SamePose(poses[0])) {
    b.shape = b.shapes[0].get();
  } else {
    const bool dynamicTree = b.shapes.size() > 4;
    const std::shared_ptr<btCompoundShape> compound = settings.backend == PhysicsBackend::Tuned
                                                          ? std::make_shared<FittedCompoundShape>(dynamicTree)
                                                          : std::make_shared<btCompoundShape>(dynamicTree);
    // Poses and shapes were filled in step, so index i matches in both, and in the colliders. The
    // compound joins b.shapes only after this loop, or it would be added as its own child; it
    // keeps raw child pointers, which b.shapes keeps alive.
    for (std::size_t i = 0; i < b.shapes.size(); ++i) compound->addChildShape(poses[i], b.shapes[i].get());
    b.shape = compound.get();
    b.shapes.push_back(std::move(compound));
  }

  // Mass 0 is Bullet's mark for a body that forces do not move, kinematic ones included.
  const float mass = b.dynamic ? rigidBody->Mass() : 0.0f;
  btVector3 inertia(0, 0, 0);
  if (b.dynamic) b.shape->calculateLocalInertia(mass, inertia);
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, b.shape, inertia);
  info.m_startWorldTransform = btTransform(ToBullet(ownerRotation), ToBullet(ownerPosition));
  // Bullet keeps one surface per body, so the first collider that got a shape decides for all of
  // them.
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
  // The record sits behind a unique_ptr, so this address stays valid when it is moved into the map
  // below.
  body.setUserPointer(&b);

  if (b.kinematic) {
    body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    body.setActivationState(DISABLE_DEACTIVATION);
  }
  if (b.dynamic) {
    // Must be set before addRigidBody, which otherwise gives the body the world's gravity; it also
    // keeps later changes of the world's gravity off it.
    if (!rigidBody->UseGravity()) body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // Small bodies falling fast would pass through thin walls between two substeps. Moving less
    // than their smallest half extent per substep, the contact solver pushes them back out of
    // what they entered; only beyond that does a swept sphere stop them, so the sweep runs for
    // the few fast, small bodies and not for a whole falling heap.
    btVector3 lo, hi;
    b.shape->getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 half = (hi - lo) * 0.5f;
    // Half extents of 0.5, 0.2 and 0.3 give a threshold of 0.2 and a sphere of 0.16. At 60
    // substeps a second the sweep then starts above a speed of 12.
    const btScalar smallest = std::min({half.x(), half.y(), half.z()});
    body.setCcdMotionThreshold(smallest);
    body.setCcdSweptSphereRadius(smallest * 0.8f);
  }

  world->addRigidBody(&body);
  if (b.dynamic) {
    if (!rigidBody->UseGravity()) body.setGravity(btVector3(0, 0, 0));
    body.setLinearVelocity(ToBullet(rigidBody->velocity_));
    body.setAngularVelocity(ToBullet(rigidBody->angularVelocity_));
    // Forces kept on the component are handed over once and then cleared, so the next rebuild does
    // not apply them again.
    if (rigidBody->pendingForce_ != Vector3(0)) body.applyCentralForce(ToBullet(rigidBody->pendingForce_));
    if (rigidBody->pendingTorque_ != Vector3(0)) body.applyTorque(ToBullet(rigidBody->pendingTorque_));
    rigidBody->pendingForce_ = rigidBody->pendingTorque_ = Vector3(0);
    if (rigidBody->sleeping_) body.setActivationState(ISLAND_SLEEPING);
  }
  // The pose the body was built in, recorded so that the object does not look moved since.
  b.syncedPosition = ownerPosition;
  b.syncedRotation = ownerRotation;
  bodies[b.ownerId] = std::move(record);
}

}  // namespace engine
