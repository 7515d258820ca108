#pragma once
// The tuned world's collision dispatcher (Bullet types); included by the physics sources only.
//
// Bullet's dispatcher walks the broadphase's pair array in order and runs the narrow phase for
// each pair. In a heap of hundreds of bodies that walk waits on memory more than it computes:
// a pair's algorithm, its two bodies, a compound pair's parts and their algorithms each lie
// somewhere else in the heap, and each is fetched only when the query reaches it. This one makes
// exactly Bullet's calls in Bullet's order, and in a world of many pairs asks for what the
// pairs a few places ahead will read, a step at a time (each step can only follow pointers the one before has brought
// in), so that it arrives while the pairs before them are processed. Results are Bullet's to the bit.
#include <btBulletDynamicsCommon.h>

#include "physics/internal/BulletVersion.h"
#include "physics/internal/CompoundPairAlgorithm.h"

namespace engine {

class PrefetchingDispatcher final : public btCollisionDispatcher {
 public:
  // Below this many pairs, what the pairs read mostly stays in the caches from one substep to
  // the next and asking ahead only costs: heaps of 300 and 501 objects (2.5k and 5.3k pairs)
  // ran 3 to 8 % slower with it, one of 999 (13k pairs) 22 % faster.
  static constexpr int DefaultPrefetchFromPairs = 8192;

  // compoundPairs: the create function CompoundPairAlgorithm::Register routed pairs to.
  PrefetchingDispatcher(btCollisionConfiguration* configuration, const CompoundPairAlgorithm::CreateFunc& compoundPairs,
                        int prefetchFromPairs = DefaultPrefetchFromPairs);

  void dispatchAllCollisionPairs(btOverlappingPairCache* pairs, const btDispatcherInfo& info,
                                 btDispatcher* dispatcher) override;

 private:
  static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);
  // The steps, each for the pair that many places ahead of the one about to be processed.
  void Prefetch(int index) const;
  // The pair's algorithm when it is a compound pair's: only then are its parts worth fetching.
  const CompoundPairAlgorithm* CompoundOf(const btBroadphasePair& pair) const;

  const btCollisionAlgorithmCreateFunc* compoundPairs_;
  int prefetchFromPairs_;
  // The array being walked, while a walk in its order is under way.
  const btBroadphasePair* walked_ = nullptr;
  int walkedCount_ = 0;
};

}  // namespace engine
