/*
 * Keeps a rigid body's settings and motion state, and passes changes on to its Bullet body when
 * one is built. Mass, kinematic and gravity changes mark the owner dirty, and the world flushes
 * before it steps or casts a ray. Damping, velocities, forces and sleep go straight to the built
 * body. Without one, the fields hold the state, and the getters for velocity and sleep answer from
 * them.
 */
#include "physics/RigidBody.h"

#include <algorithm>

#include "core/Log.h"
#include "core/SceneObject.h"
#include "physics/Collider.h"
#include "physics/internal/PhysicsWorldImpl.h"

namespace engine {
namespace {

// Looked up anew on each call, since a rebuild or removal can replace the record; null also when
// no world is current.
PhysicsBody* Built(const RigidBody& rigidBody) {
  PhysicsWorld* world = PhysicsWorld::Current();
  return world ? world->Internal().FindBuilt(rigidBody) : nullptr;
}

}  // namespace

// An inactive component needs no mark here, because OnActivated marks the owner later.
void RigidBody::Changed() {
  if (!IsActiveAndEnabled()) return;
  if (PhysicsWorld* world = PhysicsWorld::Current()) world->MarkDirty(Owner());
}

void RigidBody::OnActivated() {
  PhysicsWorld* world = PhysicsWorld::Current();
  if (!world) return;
  world->MarkDirty(Owner());
  // Colliders below that were static bodies of their own now belong to this body.
  for (Collider* c : Owner().GetComponentsInChildren<Collider>())
    if (&c->Owner() != &Owner()) world->MarkDirty(c->Owner());
}

// Marks the owner directly, so the mark does not depend on the active check in Changed.
void RigidBody::OnDeactivated() {
  if (PhysicsWorld* world = PhysicsWorld::Current()) world->MarkDirty(Owner());
}

void RigidBody::SetMass(float mass) {
  if (mass_ == mass) return;
  // Written as negated comparisons so that NaN is refused too; AddImpulse divides by this mass.
  if (!(mass > 0) || !(mass < 1e30f)) {
    Log::Error("Rigid body mass refused: it must be above 0.");
    return;
  }
  mass_ = mass;
  Changed();
}

void RigidBody::SetKinematic(bool kinematic) {
  if (kinematic_ == kinematic) return;
  kinematic_ = kinematic;
  Changed();
}

void RigidBody::SetUseGravity(bool useGravity) {
  if (useGravity_ == useGravity) return;
  useGravity_ = useGravity;
  Changed();
}

void RigidBody::SetLinearDamping(float damping) {
  damping = std::clamp(damping, 0.0f, 1.0f);
  if (linearDamping_ == damping) return;
  linearDamping_ = damping;
  // Bullet sets both dampings in one call, so the unchanged one is passed along; no rebuild is
  // needed.
  if (PhysicsBody* b = Built(*this)) b->body->setDamping(linearDamping_, angularDamping_);
}

void RigidBody::SetAngularDamping(float damping) {
  damping = std::clamp(damping, 0.0f, 1.0f);
  if (angularDamping_ == damping) return;
  angularDamping_ = damping;
  if (PhysicsBody* b = Built(*this)) b->body->setDamping(linearDamping_, angularDamping_);
}

Vector3 RigidBody::Velocity() const {
  const PhysicsBody* b = Built(*this);
  return b ? ToVector(b->body->getLinearVelocity()) : velocity_;
}

void RigidBody::SetVelocity(Vector3 velocity) {
  // Stored even when a body is built, though Velocity then reads Bullet's value instead.
  velocity_ = velocity;
  PhysicsBody* b = Built(*this);
  if (!b || !b->dynamic) return;
  b->body->setLinearVelocity(ToBullet(velocity));
  // Stopping a body must not wake it (a sleeping heap stays asleep).
  if (velocity != Vector3(0)) b->body->activate(true);
}

Vector3 RigidBody::AngularVelocity() const {
  const PhysicsBody* b = Built(*this);
  return b ? ToVector(b->body->getAngularVelocity()) : angularVelocity_;
}

void RigidBody::SetAngularVelocity(Vector3 velocity) {
  angularVelocity_ = velocity;
  PhysicsBody* b = Built(*this);
  if (!b || !b->dynamic) return;
  b->body->setAngularVelocity(ToBullet(velocity));
  if (velocity != Vector3(0)) b->body->activate(true);
}

void RigidBody::AddForce(Vector3 force) {
  if (PhysicsBody* b = Built(*this)) {
    // A built kinematic body drops the force; it is not saved as pending.
    if (!b->dynamic) return;
    b->body->applyCentralForce(ToBullet(force));
    b->body->activate(true);
    return;
  }
  // Calls add up: two forces of 5 leave 10 pending.
  pendingForce_ += force;
}

void RigidBody::AddTorque(Vector3 torque) {
  if (PhysicsBody* b = Built(*this)) {
    if (!b->dynamic) return;
    b->body->applyTorque(ToBullet(torque));
    b->body->activate(true);
    return;
  }
  pendingTorque_ += torque;
}

void RigidBody::AddImpulse(Vector3 impulse) {
  if (PhysicsBody* b = Built(*this)) {
    if (!b->dynamic) return;
    b->body->applyCentralImpulse(ToBullet(impulse));
    b->body->activate(true);
    return;
  }
  // Uses the mass at the time of the call: an impulse of 6 at mass 2 adds 3, and a later SetMass
  // does not rescale it.
  if (!kinematic_) velocity_ += impulse / mass_;
}

void RigidBody::MovePosition(Vector3 position) {
  // Only the transform changes here; ReadScene carries the new pose to the body before the next
  // substep.
  GetTransform().SetPosition(position);
  WakeUp();
}

void RigidBody::MoveRotation(Quaternion rotation) {
  GetTransform().SetRotation(rotation);
  WakeUp();
}

bool RigidBody::IsSleeping() const {
  const PhysicsBody* b = Built(*this);
  return b ? b->body->getActivationState() == ISLAND_SLEEPING : sleeping_;
}

void RigidBody::Sleep() {
  velocity_ = angularVelocity_ = Vector3(0);
  // A kinematic body is never marked as sleeping.
  sleeping_ = !kinematic_;
  PhysicsBody* b = Built(*this);
  if (!b || !b->dynamic) return;
  b->body->setLinearVelocity(btVector3(0, 0, 0));
  b->body->setAngularVelocity(btVector3(0, 0, 0));
  b->body->setActivationState(ISLAND_SLEEPING);
}

void RigidBody::WakeUp() {
  sleeping_ = false;
  if (PhysicsBody* b = Built(*this); b && b->dynamic) b->body->activate(true);
}

bool RigidBody::InWorld() const { return Built(*this) != nullptr; }

}  // namespace engine
