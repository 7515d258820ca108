// Rays against the world's bodies, with the press tolerance for bodies the ray passes close by.
#include <algorithm>

#include "BulletCollision/NarrowPhaseCollision/btRaycastCallback.h"
#include "physics/PhysicsWorld.h"
#include "physics/internal/PhysicsWorldImpl.h"
#include "physics/internal/ShapeRay.h"

namespace engine {
namespace {

// Rays are finite in Bullet.
constexpr float LongestRay = 1.0e5f;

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

}  // namespace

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
