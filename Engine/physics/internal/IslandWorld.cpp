/*
 * Every solve cuts the union-find's elements into runs of equal island id, settles which runs
 * sleep, then walks the runs beside the manifolds sorted by the same id and gives them to the
 * constraint solver in batches. BuildIslands has to come first: it sorts the union-find that
 * SolveIslands walks again, collects the manifolds and sets the activation states that decide
 * which islands are solved. The member arrays are emptied with resize(0), which keeps their memory
 * for the next substep.
 */
#include "physics/internal/IslandWorld.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

namespace engine {
namespace {

// A manifold's island: its first body's, or for a static or kinematic first body the second's.
int IslandOf(const btPersistentManifold& manifold) {
  // Static and kinematic bodies carry a negative tag, so tags -1 and 7 give island 7.
  const int first = manifold.getBody0()->getIslandTag();
  return first >= 0 ? first : manifold.getBody1()->getIslandTag();
}

}  // namespace

void IslandWorld::solveConstraints(btContactSolverInfo& info) {
  // Joints, one group for the whole world, and Bullet's deterministic order are Bullet's to solve.
  if (m_constraints.size() > 0 || !m_islandManager->getSplitIslands() ||
      getDispatchInfo().m_deterministicOverlappingPairs) {
    btDiscreteDynamicsWorld::solveConstraints(info);
    return;
  }
  m_constraintSolver->prepareSolve(getNumCollisionObjects(), getDispatcher()->getNumManifolds());
  BuildIslands();
  SolveIslands(info);
  m_constraintSolver->allSolved(info, m_debugDrawer);
}

void IslandWorld::BuildIslands() {
  btUnionFind& islands = m_islandManager->getUnionFind();
  // From here on an element's m_id is its island and its m_sz an index into the collision objects,
  // not a size.
  islands.sortIslands();
  const int elements = islands.getNumElements();
  btCollisionObjectArray& objects = getCollisionObjectArray();
  for (int start = 0, end = 0; start < elements; start = end) {
    const int island = islands.getElement(start).m_id;
    for (end = start + 1; end < elements && islands.getElement(end).m_id == island; ++end) {
    }
    // One active or never-deactivated body keeps the whole island up; bodies that merely want to
    // sleep do not.
    bool allSleepy = true;
    for (int i = start; i < end && allSleepy; ++i) {
      const btCollisionObject& object = *objects[islands.getElement(i).m_sz];
      const int state = object.getActivationState();
      if (object.getIslandTag() == island && (state == ACTIVE_TAG || state == DISABLE_DEACTIVATION)) allSleepy = false;
    }
    for (int i = start; i < end; ++i) {
      btCollisionObject& object = *objects[islands.getElement(i).m_sz];
      if (object.getIslandTag() != island) continue;
      if (allSleepy) {
        object.setActivationState(ISLAND_SLEEPING);
      } else if (object.getActivationState() == ISLAND_SLEEPING) {
        // The zeroed timer makes a woken body count its rest from the start.
        object.setActivationState(WANTS_DEACTIVATION);
        object.setDeactivationTime(0);
      }
    }
  }

  manifolds_.resize(0);
  btDispatcher& dispatcher = *getDispatcher();
  for (int i = 0, n = dispatcher.getNumManifolds(); i < n; ++i) {
    btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
    auto* a = const_cast<btCollisionObject*>(manifold->getBody0());
    auto* b = const_cast<btCollisionObject*>(manifold->getBody1());
    if (a->getActivationState() == ISLAND_SLEEPING && b->getActivationState() == ISLAND_SLEEPING) continue;
    // A kinematic body does not join islands, but an awake one wakes what it touches.
    if (a->isKinematicObject() && a->getActivationState() != ISLAND_SLEEPING && a->hasContactResponse()) b->activate();
    // This comes after the sleep decisions above, so an island just put to sleep is still solved
    // if a kinematic body wakes one of its bodies here.
    if (b->isKinematicObject() && b->getActivationState() != ISLAND_SLEEPING && b->hasContactResponse()) a->activate();
    if (dispatcher.needsResponse(a, b)) manifolds_.push_back({IslandOf(*manifold), 0, manifold});
  }
}

void IslandWorld::SortByIsland() {
  const int n = manifolds_.size();
  bool same = n == lastIslands_.size();
  for (int i = 0; same && i < n; ++i) same = manifolds_[i].island == lastIslands_[i];
  sorted_.resize(n);
  if (same) {
    // Only the order is reused; the manifold pointers are this substep's. Islands 7, 2, 5 gave the
    // order 1, 2, 0, which puts them as 2, 5, 7 again.
    for (int i = 0; i < n; ++i) sorted_[i] = manifolds_[lastOrder_[i]];
    return;
  }
  lastIslands_.resize(n);
  for (int i = 0; i < n; ++i) {
    lastIslands_[i] = manifolds_[i].island;
    sorted_[i] = manifolds_[i];
    sorted_[i].index = i;
  }
  sorted_.quickSort([](const Keyed& a, const Keyed& b) { return a.island < b.island; });
  lastOrder_.resize(n);
  for (int i = 0; i < n; ++i) lastOrder_[i] = sorted_[i].index;
}

void IslandWorld::SolveIslands(btContactSolverInfo& info) {
  SortByIsland();
  const btUnionFind& islands = m_islandManager->getUnionFind();
  const btCollisionObjectArray& objects = getCollisionObjectArray();
  batchBodies_.resize(0);
  batchManifolds_.resize(0);
  int first = 0;  // the first manifold not yet handed out
  for (int start = 0, end = 0, elements = islands.getNumElements(); start < elements; start = end) {
    const int island = islands.getElement(start).m_id;
    // The island's bodies join the batch, and leave it again if none of them is awake.
    const int batched = batchBodies_.size();
    bool sleeping = true;
    for (end = start; end < elements && islands.getElement(end).m_id == island; ++end) {
      btCollisionObject* object = objects[islands.getElement(end).m_sz];
      batchBodies_.push_back(object);
      if (object->isActive()) sleeping = false;
    }
    // The island's manifolds follow the last one's, if the next manifold is of this island.
    int count = 0;
    // Both sequences ascend by island, so one pass pairs them. With islands 2, 5, 9 and manifolds
    // of 2, 2, 9, island 5 finds a 9 waiting and takes none.
    if (first < sorted_.size() && sorted_[first].island == island)
      while (first + count < sorted_.size() && sorted_[first + count].island == island) ++count;
    if (sleeping) {
      batchBodies_.resize(batched);
    } else {
      for (int i = first; i < first + count; ++i) batchManifolds_.push_back(sorted_[i].manifold);
      // Batches end between islands, never inside one. With a minimum of 128, an island of 100
      // manifolds waits, and one of 40 after it brings the batch to 140 and sends both.
      if (info.m_minimumSolverBatchSize <= 1 || batchManifolds_.size() > info.m_minimumSolverBatchSize)
        SolveBatch(info);
    }
    // A sleeping island's manifolds are stepped over too; left in place, they would keep every
    // later island from matching.
    first += count;
  }
  // Sends what stayed at or below the minimum.
  SolveBatch(info);
}

void IslandWorld::SolveBatch(btContactSolverInfo& info) {
  m_constraintSolver->solveGroup(batchBodies_.size() ? &batchBodies_[0] : nullptr, batchBodies_.size(),
                                 batchManifolds_.size() ? &batchManifolds_[0] : nullptr, batchManifolds_.size(),
                                 nullptr, 0, info, m_debugDrawer, getDispatcher());
  batchBodies_.resize(0);
  batchManifolds_.resize(0);
}

}  // namespace engine
