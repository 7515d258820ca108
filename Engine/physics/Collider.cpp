/*
 * Validates and stores collider settings, and tells the current physics world which body they
 * affect; nothing is rebuilt here. A setter that accepts a new value stores it and calls Changed,
 * which marks the owning body dirty if the collider is active. Activation and deactivation mark
 * the owner directly. Without a current world the values are still stored and no body is marked.
 */
#include "physics/Collider.h"

#include "core/Log.h"
#include "physics/PhysicsWorld.h"

namespace engine {
namespace {

// Sizes must be positive and finite; anything else is a content or code mistake.
bool Positive(float value, const char* what) {
  // NaN fails both comparisons and infinity fails the second, so neither reaches a shape.
  if (value > 0 && value < 1e30f) return true;
  Log::Error(std::string("Collider ") + what + " refused: it must be above 0.");
  return false;
}

bool NotNegative(float value, const char* what) {
  if (value >= 0 && value < 1e30f) return true;
  Log::Error(std::string("Collider ") + what + " refused: it must not be negative.");
  return false;
}

}  // namespace

// An inactive collider keeps its new values without marking anything; OnActivated marks the owner
// when it comes back.
void Collider::Changed() {
  if (!IsActiveAndEnabled()) return;
  if (PhysicsWorld* world = PhysicsWorld::Current()) world->MarkDirty(PhysicsWorld::BodyOwnerOf(*this));
}

void Collider::OnActivated() {
  if (PhysicsWorld* world = PhysicsWorld::Current()) world->MarkDirty(PhysicsWorld::BodyOwnerOf(*this));
}

// Does not go through Changed, so the owner is marked whatever IsActiveAndEnabled reports during
// deactivation.
void Collider::OnDeactivated() {
  if (PhysicsWorld* world = PhysicsWorld::Current()) world->MarkDirty(PhysicsWorld::BodyOwnerOf(*this));
}

void Collider::SetCenter(Vector3 center) {
  if (center_ == center) return;
  center_ = center;
  Changed();
}

void Collider::SetFriction(float friction) {
  if (friction_ == friction || !NotNegative(friction, "friction")) return;
  friction_ = friction;
  Changed();
}

void Collider::SetRollingFriction(float friction) {
  if (rollingFriction_ == friction || !NotNegative(friction, "rolling friction")) return;
  rollingFriction_ = friction;
  Changed();
}

void Collider::SetRestitution(float restitution) {
  if (restitution_ == restitution || !NotNegative(restitution, "restitution")) return;
  restitution_ = restitution;
  Changed();
}

void BoxCollider::SetSize(Vector3 size) {
  // One bad edge refuses the whole size: (1, 0, 2) logs an error and leaves all three old lengths
  // in place.
  if (size_ == size || !Positive(size.x, "size") || !Positive(size.y, "size") || !Positive(size.z, "size")) return;
  size_ = size;
  Changed();
}

void SphereCollider::SetRadius(float radius) {
  if (radius_ == radius || !Positive(radius, "radius")) return;
  radius_ = radius;
  Changed();
}

void AxialCollider::SetRadius(float radius) {
  if (radius_ == radius || !Positive(radius, "radius")) return;
  radius_ = radius;
  Changed();
}

void AxialCollider::SetHeight(float height) {
  if (height_ == height || !Positive(height, "height")) return;
  height_ = height;
  Changed();
}

void AxialCollider::SetDirection(Axis axis) {
  if (direction_ == axis) return;
  direction_ = axis;
  Changed();
}

void ConvexHullCollider::SetPoints(std::vector<Vector3> points) {
  // Each call makes a new shared set, so two colliders given equal vectors do not hold the same
  // points; use the other overload to share them.
  SetPoints(std::make_shared<const std::vector<Vector3>>(std::move(points)));
}

void ConvexHullCollider::SetPoints(std::shared_ptr<const std::vector<Vector3>> points) {
  // Null is stored as an empty set, because Points() dereferences the pointer without a test.
  if (!points) points = std::make_shared<const std::vector<Vector3>>();
  if (points->size() < 4) Log::Warning("Convex hull collider with fewer than 4 points: it makes no body.");
  points_ = std::move(points);
  Changed();
}

}  // namespace engine
