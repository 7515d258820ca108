#pragma once
// The narrow phase for every convex pair with one of the world's hulls in it (Bullet's own
// convex-convex algorithm for the rest). Included by the physics sources only.
//
// Bullet's algorithm runs a full GJK query for every pair whose boxes overlap, every substep:
// in a heap most of those pairs are apart, and most of the touching ones have barely moved
// since the last substep. This one keeps two things of a pair between substeps:
// - Once the pair is apart beyond the contact threshold, the gap between the two shapes along
//   the separating axis (from their support points, so a lower bound on their distance whatever
//   GJK's precision). Each substep the gap shrinks by the most the bodies' motion since can have
//   closed it (relative motion along the axis, rotation times each shape's bounding radius); no
//   query runs while it stays above zero, and the manifold is empty meanwhile.
// - While the pair touches, where the second shape stood in the first one's frame at the last
//   query. Until either has moved against the other by CachedMotion at any of its points, the
//   manifold's contact points are only refreshed (their depths follow the bodies, as they do
//   between queries in Bullet's own manifolds) and no query runs.
#include <btBulletDynamicsCommon.h>

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>

namespace engine {

class ConvexPairAlgorithm final : public btActivatingCollisionAlgorithm {
 public:
  class CreateFunc final : public btCollisionAlgorithmCreateFunc {
   public:
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                   const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override;

   private:
    btGjkEpaPenetrationDepthSolver penetration_;
  };

  // Routes every pair of a hull with a convex shape (another hull included) to create.
  static void Register(btCollisionDispatcher& dispatcher, CreateFunc& create);

  ConvexPairAlgorithm(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* body0,
                      const btCollisionObjectWrapper* body1, btConvexPenetrationDepthSolver& penetration);
  ~ConvexPairAlgorithm() override;

  void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                        const btDispatcherInfo& dispatchInfo, btManifoldResult* result) override;
  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return 1;  // the world sweeps fast bodies itself
  }
  void getAllContactManifolds(btManifoldArray& manifolds) override {
    if (manifold_) manifolds.push_back(manifold_);
  }

 private:
  // Whether the kept gap is still open with the bodies in these poses.
  bool StillApart(const btTransform& poseA, const btTransform& poseB) const;
  // After a query that left the pair apart: starts the gap it keeps until the next one.
  void KeepGap(const btConvexShape& a, const btTransform& poseA, const btConvexShape& b, const btTransform& poseB,
               const btVector3& axis, btScalar threshold);

  btConvexPenetrationDepthSolver& penetration_;
  btPersistentManifold* manifold_ = nullptr;
  btScalar radiusA_, radiusB_;  // the shapes' bounding radii about their origins
  // The gap (zero for none), the axis it lies along (from the second shape towards the first)
  // and the poses it was measured in.
  btScalar gap_ = 0;
  btVector3 gapAxis_{0, 0, 0};
  btTransform gapPoseA_, gapPoseB_;
};

}  // namespace engine
