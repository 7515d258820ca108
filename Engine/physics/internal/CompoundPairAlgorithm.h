#pragma once
// The narrow phase for a compound body against a convex body or another compound. Included by
// the physics sources only.
//
// Bullet's compound algorithm computes the exact box of every part and of the other body twice
// per substep to decide which pairs of parts to query, and drops a pair's algorithm (with the
// hull pairs' kept gap and warm start) as soon as the boxes part; in a heap of small compound
// objects that bookkeeping cost as much as the queries themselves. Here every pair of parts keeps
// its algorithm (the hull pairs' own, or Bullet's for primitives) for as long as the two bodies
// are a pair. A pair of parts whose bounding spheres lie apart by more than the contact threshold
// is not queried and its contacts are dropped, which needs no box at all; the others are queried,
// and a hull pair that is still apart answers that from its kept gap.
#include <btBulletDynamicsCommon.h>

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>

#include <vector>

#include "physics/internal/BulletVersion.h"

namespace engine {

class CompoundPairAlgorithm final : public btActivatingCollisionAlgorithm {
 public:
  class CreateFunc final : public btCollisionAlgorithmCreateFunc {
   public:
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                   const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override;
  };

  // Routes every pair of a compound with a convex shape or a compound to create.
  static void Register(btCollisionDispatcher& dispatcher, CreateFunc& create);

  CompoundPairAlgorithm(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* body0,
                        const btCollisionObjectWrapper* body1);
  ~CompoundPairAlgorithm() override;

  void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                        const btDispatcherInfo& dispatchInfo, btManifoldResult* result) override;
  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return 1;  // the world sweeps fast bodies itself
  }
  void getAllContactManifolds(btManifoldArray& manifolds) override;

  // For the dispatcher, a few pairs ahead of this one: asks the memory for what processCollision
  // reads first (the parts and the pairs of parts), and, once that is in, for the parts' algorithms.
  void PrefetchParts() const;
  void PrefetchPartAlgorithms() const;

 private:
  // A part of one side in its body's frame (a convex body is one part), with the bounding
  // sphere of its shape, centred in the body's frame.
  struct Part {
    const btCollisionShape* shape;
    btTransform pose;
    btVector3 centre;
    btScalar radius;
  };
  // The second side's part in the world this substep: its pose only once one of its pairs is
  // within reach.
  struct PlacedPart {
    btTransform pose;
    btVector3 centre;
    bool posed;
  };
  // One per pair of parts: its algorithm, made at the pair's first query, and whether its
  // manifolds were emptied when it went out of reach and have stayed so (only its own queries
  // add to them).
  struct PartPair {
    btCollisionAlgorithm* algorithm = nullptr;
    bool emptied = false;
  };
  static void AddParts(const btCollisionShape& shape, std::vector<Part>& parts);

  // Every substep reads all of these for every pair of bodies, most of them a part each: they
  // are held in three blocks, not one per field, for the sake of the cache in a large heap.
  std::vector<Part> parts_;  // the first side's, then the second side's
  std::size_t countA_, countB_;
  // Farther apart than this beyond their spheres, two parts have no contact to keep.
  btScalar slack_;
  std::vector<PartPair> pairs_;  // first side's part × countB_ + second side's part
  std::vector<PlacedPart> placedB_;
  // Reused, so that a substep allocates nothing: the manifolds of a pair whose contacts are
  // dropped.
  btManifoldArray manifolds_;
};

}  // namespace engine
