#pragma once
// The narrow phase for every convex pair with one of the world's hulls in it, and for pairs of
// the world's primitives other than boxes and spheres, which Bullet meets in closed form.
// Included by the physics sources only.
//
// Bullet's algorithm runs a full GJK query for every pair whose boxes overlap, every substep:
// in a heap most of those pairs are apart. Once a pair is apart beyond the contact threshold,
// this one keeps the gap between the two shapes along the separating axis (from their support
// points, so a lower bound on their distance whatever GJK's precision). Each substep the gap
// shrinks by the most the bodies' motion since can have closed it (relative motion along the
// axis, and for each shape the farthest any of its points can have turned about its origin); no
// query runs while it stays above zero, and the manifold is empty meanwhile. A touching pair is
// queried every substep, as by Bullet's own algorithm: each query adds a point to the manifold,
// and a body left resting on fewer points rocks and does not fall asleep. The query is
// WarmStartedGjk's, Bullet's own detector only for the cases it leaves.
#include <btBulletDynamicsCommon.h>

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>

#include "physics/internal/BulletVersion.h"
#include "physics/internal/WarmStartedGjk.h"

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

  // Routes every pair of a hull with a convex shape (another hull included), and every pair of
  // primitives with a capsule or a cylinder in it, to create.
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
  // Bullet's own detector, for the queries the warm-started one leaves (cores touching or
  // overlapping); returns its separating axis.
  btVector3 AskBullet(const btConvexShape& a, const btTransform& poseA, const btConvexShape& b,
                      const btTransform& poseB, btScalar reach, const btDispatcherInfo& dispatchInfo,
                      btManifoldResult& result);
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
  WarmStartedGjk gjk_;
};

}  // namespace engine
