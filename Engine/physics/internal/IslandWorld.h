#pragma once
// The dynamics world (Bullet types); included by the physics sources only.
//
// Bullet's discrete world, with its islands handed to the solver by code of our own. Bullet
// sorts the manifolds of the awake islands by island every substep, through a comparison that
// follows two pointers per manifold to read a body's island; a heap in play has over a thousand
// manifolds (most of them of pairs whose boxes overlap and that are apart) and one island, and
// that sort cost more than any other single step between the narrow phase and the solver. This
// world reads each manifold's island once and sorts the pairs of island and manifold with the
// same quicksort on the same keys, so the manifolds reach the solver in exactly Bullet's order and
// every result stays the same to the bit. The order a quicksort gives depends on the keys alone,
// and from one substep to the next a heap's manifolds mostly keep their islands: when the keys
// are those of the last sort, its order is taken again without sorting. Islands wake and go to
// sleep exactly as under Bullet. Worlds with joints, without split islands or asking for Bullet's
// deterministic order go to Bullet's own code.
#include <btBulletDynamicsCommon.h>

#include "physics/internal/BulletVersion.h"

namespace engine {

class IslandWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

  void solveConstraints(btContactSolverInfo& info) override;

 private:
  struct Keyed {
    int island;
    int index;  // in the collected order, for the sort to report its order
    btPersistentManifold* manifold;
  };

  // Islands whose bodies all want to sleep go to sleep, the others wake; the manifolds of awake
  // bodies that need a response are collected with their islands.
  void BuildIslands();
  // Each island with an awake body goes to the solver with its manifolds, small islands batched
  // together as Bullet batches them.
  void SolveIslands(btContactSolverInfo& info);
  // The collected manifolds in Bullet's order, by island.
  void SortByIsland();
  void SolveBatch(btContactSolverInfo& info);

  btAlignedObjectArray<Keyed> manifolds_, sorted_;  // as collected, and by island
  // The islands of the manifolds last sorted, in the collected order, and the order it gave.
  btAlignedObjectArray<int> lastIslands_, lastOrder_;
  btAlignedObjectArray<btCollisionObject*> batchBodies_;
  btAlignedObjectArray<btPersistentManifold*> batchManifolds_;
};

}  // namespace engine
