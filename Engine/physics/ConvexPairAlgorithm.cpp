#include "physics/ConvexPairAlgorithm.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <algorithm>
#include <new>

namespace engine {
namespace {

// How far a lies beyond b along the unit axis n (pointing from b towards a), margins included:
// a's lowest point minus b's highest. Positive only when the two are apart, and never more
// than their distance.
btScalar GapAlong(const btConvexShape& a, const btTransform& poseA, const btConvexShape& b, const btTransform& poseB,
                  const btVector3& n) {
  // A direction into a shape's own frame: basisᵀ · n, which Bullet writes n * basis.
  const btVector3 lowA = poseA * a.localGetSupportVertexWithoutMarginNonVirtual(-n * poseA.getBasis());
  const btVector3 highB = poseB * b.localGetSupportVertexWithoutMarginNonVirtual(n * poseB.getBasis());
  return n.dot(lowA) - a.getMarginNonVirtual() - (n.dot(highB) + b.getMarginNonVirtual());
}

}  // namespace

btCollisionAlgorithm* ConvexPairAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* body0,
    const btCollisionObjectWrapper* body1) {
  void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(ConvexPairAlgorithm));
  return new (memory) ConvexPairAlgorithm(info, body0, body1, penetration_);
}

void ConvexPairAlgorithm::Register(btCollisionDispatcher& dispatcher, CreateFunc& create) {
  for (int type = 0; type < CONCAVE_SHAPES_START_HERE; ++type) {
    if (!btBroadphaseProxy::isConvex(type)) continue;
    dispatcher.registerCollisionCreateFunc(CUSTOM_CONVEX_SHAPE_TYPE, type, &create);
    dispatcher.registerCollisionCreateFunc(type, CUSTOM_CONVEX_SHAPE_TYPE, &create);
  }
}

ConvexPairAlgorithm::ConvexPairAlgorithm(const btCollisionAlgorithmConstructionInfo& info,
                                         const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                         btConvexPenetrationDepthSolver& penetration)
    : btActivatingCollisionAlgorithm(info, body0, body1),
      penetration_(penetration),
      gap_(body0->getCollisionShape()->getAngularMotionDisc(), body1->getCollisionShape()->getAngularMotionDisc()),
      radiusB_(body1->getCollisionShape()->getAngularMotionDisc()) {}

ConvexPairAlgorithm::~ConvexPairAlgorithm() {
  if (manifold_) m_dispatcher->releaseManifold(manifold_);
}

bool ConvexPairAlgorithm::MovedLess(const btTransform& relative, btScalar distance) const {
  // A point at radius r moves by at most the shift plus the turn (radians) times r.
  const btScalar shift = (relative.getOrigin() - queriedRelative_.getOrigin()).length();
  const btScalar turn = relative.getRotation().angleShortestPath(queriedRelative_.getRotation());
  return shift + turn * radiusB_ < distance;
}

void ConvexPairAlgorithm::processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                           const btDispatcherInfo& dispatchInfo, btManifoldResult* result) {
  if (!manifold_) manifold_ = m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject());
  result->setPersistentManifold(manifold_);
  const btTransform& poseA = body0->getWorldTransform();
  const btTransform& poseB = body1->getWorldTransform();
  gap_.updateSeparatingDistance(poseA, poseB);
  if (gap_.getConservativeSeparatingDistance() > 0) return;
  const btTransform relative = poseA.inverseTimes(poseB);
  if (queried_ && manifold_->getNumContacts() > 0 && MovedLess(relative, CachedMotion)) {
    result->refreshContactPoints();
    return;
  }

  const auto& a = *static_cast<const btConvexShape*>(body0->getCollisionShape());
  const auto& b = *static_cast<const btConvexShape*>(body1->getCollisionShape());
  const btScalar threshold = manifold_->getContactBreakingThreshold() + result->m_closestPointDistanceThreshold;
  // The query as Bullet's own algorithm asks it: closest points up to the threshold beyond the
  // margins, the penetration solver once the shapes' cores overlap.
  btGjkPairDetector::ClosestPointInput input;
  const btScalar reach = a.getMargin() + b.getMargin() + threshold;
  input.m_maximumDistanceSquared = reach * reach;
  input.m_transformA = poseA;
  input.m_transformB = poseB;
  btVoronoiSimplexSolver simplex;
  btGjkPairDetector gjk(&a, &b, &simplex, &penetration_);
  gjk.getClosestPoints(input, *result, dispatchInfo.m_debugDraw);
  queried_ = true;
  queriedRelative_ = relative;
  result->refreshContactPoints();
  if (manifold_->getNumContacts() == 0) KeepGap(a, poseA, b, poseB, gjk.getCachedSeparatingAxis(), threshold);
}

void ConvexPairAlgorithm::KeepGap(const btConvexShape& a, const btTransform& poseA, const btConvexShape& b,
                                  const btTransform& poseB, const btVector3& axis, btScalar threshold) {
  if (axis.fuzzyZero()) return;
  // Which way the axis points does not matter, the gap along it does.
  const btVector3 n = axis.normalized();
  const btScalar along = GapAlong(a, poseA, b, poseB, n), against = GapAlong(a, poseA, b, poseB, -n);
  const btScalar gap = std::max(along, against) - threshold;
  // The tracker wants the axis from b towards a.
  if (gap > 0) gap_.initSeparatingDistance(along >= against ? n : -n, gap, poseA, poseB);
}

}  // namespace engine
