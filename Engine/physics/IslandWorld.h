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
// every result stays the same to the bit; it wakes and puts islands to sleep exactly as Bullet
// does. Worlds with joints, or without split islands, go to Bullet's own code.
#include <btBulletDynamicsCommon.h>

namespace engine {

class IslandWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

  void solveConstraints(btContactSolverInfo& info) override;

 private:
  struct Keyed {
    int island;
    btPersistentManifold* manifold;
  };

  // Islands whose bodies all want to sleep go to sleep, the others wake; the manifolds of awake
  // bodies that need a response are collected with their islands.
  void BuildIslands();
  // Each island with an awake body goes to the solver with its manifolds, small islands batched
  // together as Bullet batches them.
  void SolveIslands(btContactSolverInfo& info);
  void SolveBatch(btContactSolverInfo& info);

  btAlignedObjectArray<Keyed> manifolds_;
  btAlignedObjectArray<btCollisionObject*> islandBodies_;
  btAlignedObjectArray<btCollisionObject*> batchBodies_;
  btAlignedObjectArray<btPersistentManifold*> batchManifolds_;
};

}  // namespace engine
