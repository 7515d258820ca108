#include "physics/internal/PrefetchingDispatcher.h"

#include <cstdint>

#include "physics/internal/Prefetch.h"

namespace engine {
namespace {

// How far ahead of the pair being processed each step works: the pair's bodies and algorithm
// first, then what only those point to. An apart pair takes a few tens of nanoseconds, a fetch
// from memory about a hundred, so each step keeps two pairs ahead of the next.
constexpr int AlgorithmAhead = 10;
constexpr int BodiesAhead = 8;
constexpr int ShapesAhead = 6;
constexpr int PartsAhead = 4;
constexpr int PartAlgorithmsAhead = 2;

// What the near callback and the first tests of the narrow phase read of a body: its pose, its
// shape, its flags and activation state, and its collide-with list.
constexpr std::size_t BodyBytes = 320;
// The algorithms' own state (ours are the pool's largest elements).
constexpr std::size_t AlgorithmBytes = 384;

const btCollisionObject* BodyOf(const btBroadphaseProxy* proxy) {
  return static_cast<const btCollisionObject*>(proxy->m_clientObject);
}

}  // namespace

PrefetchingDispatcher::PrefetchingDispatcher(btCollisionConfiguration* configuration,
                                             const CompoundPairAlgorithm::CreateFunc& compoundPairs,
                                             int prefetchFromPairs)
    : btCollisionDispatcher(configuration), compoundPairs_(&compoundPairs), prefetchFromPairs_(prefetchFromPairs) {
  setNearCallback(&NearCallback);
}

void PrefetchingDispatcher::dispatchAllCollisionPairs(btOverlappingPairCache* pairs, const btDispatcherInfo& info,
                                                      btDispatcher* dispatcher) {
  // Bullet's deterministic order walks the pairs sorted, not in the array's order.
  const btBroadphasePairArray& array = pairs->getOverlappingPairArray();
  if (!info.m_deterministicOverlappingPairs && array.size() > 0 && array.size() >= prefetchFromPairs_) {
    walked_ = &array[0];
    walkedCount_ = array.size();
  }
  btCollisionDispatcher::dispatchAllCollisionPairs(pairs, info, dispatcher);
  walked_ = nullptr;
  walkedCount_ = 0;
}

void PrefetchingDispatcher::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                         const btDispatcherInfo& info) {
  auto& self = static_cast<PrefetchingDispatcher&>(dispatcher);
  if (self.walked_) {
    const auto at = reinterpret_cast<std::uintptr_t>(&pair);
    const auto first = reinterpret_cast<std::uintptr_t>(self.walked_);
    if (at >= first && at < first + sizeof(btBroadphasePair) * std::uintptr_t(self.walkedCount_))
      self.Prefetch(static_cast<int>((at - first) / sizeof(btBroadphasePair)));
  }
  defaultNearCallback(pair, dispatcher, info);
}

const CompoundPairAlgorithm* PrefetchingDispatcher::CompoundOf(const btBroadphasePair& pair) const {
  if (!pair.m_algorithm) return nullptr;
  const int type0 = BodyOf(pair.m_pProxy0)->getCollisionShape()->getShapeType();
  const int type1 = BodyOf(pair.m_pProxy1)->getCollisionShape()->getShapeType();
  if (m_doubleDispatchContactPoints[type0][type1] != compoundPairs_) return nullptr;
  return static_cast<const CompoundPairAlgorithm*>(pair.m_algorithm);
}

void PrefetchingDispatcher::Prefetch(int index) const {
  if (index + AlgorithmAhead < walkedCount_) {
    const btBroadphasePair& ahead = walked_[index + AlgorithmAhead];
    PrefetchBytes(ahead.m_pProxy0, sizeof(btBroadphaseProxy));
    PrefetchBytes(ahead.m_pProxy1, sizeof(btBroadphaseProxy));
    if (ahead.m_algorithm) PrefetchBytes(ahead.m_algorithm, AlgorithmBytes);
  }
  if (index + BodiesAhead < walkedCount_) {
    const btBroadphasePair& ahead = walked_[index + BodiesAhead];
    PrefetchBytes(BodyOf(ahead.m_pProxy0), BodyBytes);
    PrefetchBytes(BodyOf(ahead.m_pProxy1), BodyBytes);
  }
  if (index + ShapesAhead < walkedCount_) {
    const btBroadphasePair& ahead = walked_[index + ShapesAhead];
    PrefetchBytes(BodyOf(ahead.m_pProxy0)->getCollisionShape(), 16);
    PrefetchBytes(BodyOf(ahead.m_pProxy1)->getCollisionShape(), 16);
  }
  if (index + PartsAhead < walkedCount_)
    if (const CompoundPairAlgorithm* compound = CompoundOf(walked_[index + PartsAhead])) compound->PrefetchParts();
  if (index + PartAlgorithmsAhead < walkedCount_)
    if (const CompoundPairAlgorithm* compound = CompoundOf(walked_[index + PartAlgorithmsAhead]))
      compound->PrefetchPartAlgorithms();
}

}  // namespace engine
