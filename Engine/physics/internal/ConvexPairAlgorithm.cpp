#include "physics/internal/ConvexPairAlgorithm.h"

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

// The farthest a point at unit distance from the origin moves under the turn from one basis to
// the other: for that turn's angle θ, 2·sin(θ/2) = √(3 − trace(from · toᵀ)), no trigonometry.
btScalar Chord(const btMatrix3x3& from, const btMatrix3x3& to) {
  btScalar trace = 0;
  for (int row = 0; row < 3; ++row) trace += from[row].dot(to[row]);
  return btSqrt(std::max(btScalar(0), 3 - trace));
}

}  // namespace

btCollisionAlgorithm* ConvexPairAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* body0,
    const btCollisionObjectWrapper* body1) {
  void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(ConvexPairAlgorithm));
  return new (memory) ConvexPairAlgorithm(info, body0, body1, penetration_);
}

void ConvexPairAlgorithm::Register(btCollisionDispatcher& dispatcher, CreateFunc& create) {
  const auto primitive = [](int type) {
    return type == BOX_SHAPE_PROXYTYPE || type == SPHERE_SHAPE_PROXYTYPE || type == CAPSULE_SHAPE_PROXYTYPE ||
           type == CYLINDER_SHAPE_PROXYTYPE;
  };
  // Bullet answers these in closed form, with every point of a face at once.
  const auto closedForm = [](int a, int b) {
    return (a == BOX_SHAPE_PROXYTYPE || a == SPHERE_SHAPE_PROXYTYPE) &&
           (b == BOX_SHAPE_PROXYTYPE || b == SPHERE_SHAPE_PROXYTYPE);
  };
  for (int a = 0; a < CONCAVE_SHAPES_START_HERE; ++a) {
    for (int b = 0; b < CONCAVE_SHAPES_START_HERE; ++b) {
      const bool hull = (a == CUSTOM_CONVEX_SHAPE_TYPE && btBroadphaseProxy::isConvex(b)) ||
                        (b == CUSTOM_CONVEX_SHAPE_TYPE && btBroadphaseProxy::isConvex(a));
      if (hull || (primitive(a) && primitive(b) && !closedForm(a, b)))
        dispatcher.registerCollisionCreateFunc(a, b, &create);
    }
  }
}

ConvexPairAlgorithm::ConvexPairAlgorithm(const btCollisionAlgorithmConstructionInfo& info,
                                         const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                         btConvexPenetrationDepthSolver& penetration)
    : btActivatingCollisionAlgorithm(info, body0, body1),
      penetration_(penetration),
      radiusA_(body0->getCollisionShape()->getAngularMotionDisc()),
      radiusB_(body1->getCollisionShape()->getAngularMotionDisc()) {}

ConvexPairAlgorithm::~ConvexPairAlgorithm() {
  if (manifold_) m_dispatcher->releaseManifold(manifold_);
}

bool ConvexPairAlgorithm::StillApart(const btTransform& poseA, const btTransform& poseB) const {
  // The second shape coming along the axis closes the gap, the first one coming against it too.
  const btVector3 moved = (poseB.getOrigin() - gapPoseB_.getOrigin()) - (poseA.getOrigin() - gapPoseA_.getOrigin());
  const btScalar turned = Chord(gapPoseA_.getBasis(), poseA.getBasis()) * radiusA_ +
                          Chord(gapPoseB_.getBasis(), poseB.getBasis()) * radiusB_;
  return gap_ - moved.dot(gapAxis_) - turned > 0;
}

void ConvexPairAlgorithm::processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                           const btDispatcherInfo& dispatchInfo, btManifoldResult* result) {
  if (!manifold_) manifold_ = m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject());
  result->setPersistentManifold(manifold_);
  const btTransform& poseA = body0->getWorldTransform();
  const btTransform& poseB = body1->getWorldTransform();
  if (gap_ > 0) {
    if (StillApart(poseA, poseB)) return;
    gap_ = 0;
  }

  const auto& a = *static_cast<const btConvexShape*>(body0->getCollisionShape());
  const auto& b = *static_cast<const btConvexShape*>(body1->getCollisionShape());
  const btScalar threshold = manifold_->getContactBreakingThreshold() + result->m_closestPointDistanceThreshold;
  // The query as Bullet's own algorithm asks it: closest points up to the threshold beyond the
  // margins, the penetration solver once the shapes' cores overlap.
  const btScalar reach = a.getMargin() + b.getMargin() + threshold;
  const btVector3 axis = gjk_.Query(a, poseA, b, poseB, reach * reach, *result) == WarmStartedGjk::Outcome::Reported
                             ? gjk_.Axis()
                             : AskBullet(a, poseA, b, poseB, reach, dispatchInfo, *result);
  result->refreshContactPoints();
  if (manifold_->getNumContacts() == 0) KeepGap(a, poseA, b, poseB, axis, threshold);
}

btVector3 ConvexPairAlgorithm::AskBullet(const btConvexShape& a, const btTransform& poseA, const btConvexShape& b,
                                         const btTransform& poseB, btScalar reach, const btDispatcherInfo& dispatchInfo,
                                         btManifoldResult& result) {
  btGjkPairDetector::ClosestPointInput input;
  input.m_maximumDistanceSquared = reach * reach;
  input.m_transformA = poseA;
  input.m_transformB = poseB;
  btVoronoiSimplexSolver simplex;
  btGjkPairDetector gjk(&a, &b, &simplex, &penetration_);
  gjk.getClosestPoints(input, result, dispatchInfo.m_debugDraw);
  return gjk.getCachedSeparatingAxis();
}

void ConvexPairAlgorithm::KeepGap(const btConvexShape& a, const btTransform& poseA, const btConvexShape& b,
                                  const btTransform& poseB, const btVector3& axis, btScalar threshold) {
  if (axis.fuzzyZero()) return;
  // Which way the axis points does not matter, the gap along it does.
  const btVector3 n = axis.normalized();
  const btScalar along = GapAlong(a, poseA, b, poseB, n), against = GapAlong(a, poseA, b, poseB, -n);
  const btScalar gap = std::max(along, against) - threshold;
  if (gap <= 0) return;
  gap_ = gap;
  gapAxis_ = along >= against ? n : -n;
  gapPoseA_ = poseA;
  gapPoseB_ = poseB;
}

}  // namespace engine
