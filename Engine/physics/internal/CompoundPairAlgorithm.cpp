/*
 * Finds the contacts between two bodies, at least one of them a compound, by running one algorithm
 * per pair of their parts. Construction flattens both shapes into one part array and sizes a table
 * with an entry for each part pair. Each processCollision then places the bounding spheres, skips
 * the pairs out of reach and hands the rest to their part algorithms, which write into the
 * caller's result. The table lives as long as the object, so the shapes' children and local poses
 * must not change meanwhile.
 */
#include "physics/internal/CompoundPairAlgorithm.h"

#include <algorithm>
#include <new>

#include "physics/internal/Prefetch.h"

namespace engine {

btCollisionAlgorithm* CompoundPairAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* body0,
    const btCollisionObjectWrapper* body1) {
  // The memory belongs to the dispatcher, hence the placement new: it has to go back through
  // freeCollisionAlgorithm, not delete.
  void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CompoundPairAlgorithm));
  return new (memory) CompoundPairAlgorithm(info, body0, body1);
}

// Both orders are registered, so the compound may arrive as either body. The dispatcher keeps the
// address of create, which therefore has to outlive its use there.
void CompoundPairAlgorithm::Register(btCollisionDispatcher& dispatcher, CreateFunc& create) {
  for (int type = 0; type < CONCAVE_SHAPES_START_HERE; ++type) {
    if (!btBroadphaseProxy::isConvex(type)) continue;
    dispatcher.registerCollisionCreateFunc(COMPOUND_SHAPE_PROXYTYPE, type, &create);
    dispatcher.registerCollisionCreateFunc(type, COMPOUND_SHAPE_PROXYTYPE, &create);
  }
  dispatcher.registerCollisionCreateFunc(COMPOUND_SHAPE_PROXYTYPE, COMPOUND_SHAPE_PROXYTYPE, &create);
}

// Appends in child order, so a part's offset within its side is also its child index, which
// processCollision reports with the contacts.
void CompoundPairAlgorithm::AddParts(const btCollisionShape& shape, std::vector<Part>& parts) {
  const auto add = [&parts](const btCollisionShape& part, const btTransform& pose) {
    btVector3 centre;
    btScalar radius;
    part.getBoundingSphere(centre, radius);
    parts.push_back({&part, pose, pose(centre), radius});
  };
  if (shape.isCompound()) {
    const auto& compound = static_cast<const btCompoundShape&>(shape);
    for (int i = 0; i < compound.getNumChildShapes(); ++i)
      add(*compound.getChildShape(i), compound.getChildTransform(i));
  } else {
    add(shape, btTransform::getIdentity());
  }
}

namespace {

// Must agree with the number of parts AddParts appends, since the tables are sized from it.
std::size_t PartCount(const btCollisionShape& shape) {
  return shape.isCompound() ? static_cast<std::size_t>(static_cast<const btCompoundShape&>(shape).getNumChildShapes())
                            : 1;
}

}  // namespace

CompoundPairAlgorithm::CompoundPairAlgorithm(const btCollisionAlgorithmConstructionInfo& info,
                                             const btCollisionObjectWrapper* body0,
                                             const btCollisionObjectWrapper* body1)
    : btActivatingCollisionAlgorithm(info, body0, body1),
      countA_(PartCount(*body0->getCollisionShape())),
      countB_(PartCount(*body1->getCollisionShape())),
      // The largest threshold any manifold of the pair can have (the parts' manifolds use the
      // bodies' shapes), so that no part pair within reach of a contact is skipped.
      slack_(std::max({body0->getCollisionShape()->getContactBreakingThreshold(gContactBreakingThreshold),
                       body1->getCollisionShape()->getContactBreakingThreshold(gContactBreakingThreshold),
                       gContactBreakingThreshold})),
      pairs_(countA_ * countB_),
      placedB_(countB_) {
  // The second side starts at countA_: 3 parts against 2 give 5 entries, the second side's at 3
  // and 4, and 6 pairs.
  parts_.reserve(countA_ + countB_);
  AddParts(*body0->getCollisionShape(), parts_);
  AddParts(*body1->getCollisionShape(), parts_);
}

// Part algorithms exist only for pairs that were queried at least once.
CompoundPairAlgorithm::~CompoundPairAlgorithm() {
  for (PartPair& pair : pairs_) {
    if (!pair.algorithm) continue;
    pair.algorithm->~btCollisionAlgorithm();
    m_dispatcher->freeCollisionAlgorithm(pair.algorithm);
  }
}

void CompoundPairAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                             const btCollisionObjectWrapper* body1,
                                             const btDispatcherInfo& dispatchInfo, btManifoldResult* result) {
  // The result is lent to each part pair below with its wrappers swapped, so the caller's are kept
  // for restoring.
  const btCollisionObjectWrapper* const wrap0 = result->getBody0Wrap();
  const btCollisionObjectWrapper* const wrap1 = result->getBody1Wrap();
  const bool compound0 = body0->getCollisionShape()->isCompound();
  const bool compound1 = body1->getCollisionShape()->isCompound();
  const btScalar reach = slack_ + result->m_closestPointDistanceThreshold;
  const btTransform& worldA = body0->getWorldTransform();
  const btTransform& worldB = body1->getWorldTransform();
  const Part* const partsB = parts_.data() + countA_;
  // Spheres first; a part's pose only once one of its pairs is within reach.
  for (std::size_t j = 0; j < countB_; ++j) {
    placedB_[j].centre = worldB(partsB[j].centre);
    placedB_[j].posed = false;
  }
  for (std::size_t i = 0; i < countA_; ++i) {
    const Part& a = parts_[i];
    const btVector3 centreA = worldA(a.centre);
    btTransform poseA;
    bool posedA = false;
    for (std::size_t j = 0; j < countB_; ++j) {
      const Part& b = partsB[j];
      PlacedPart& placedB = placedB_[j];
      // With countB_ = 2, parts i = 2 and j = 1 use entry 5.
      PartPair& pair = pairs_[i * countB_ + j];
      const btScalar apart = a.radius + b.radius + reach;
      // Squares are compared to spare a root: radii 0.5 and 0.25 with a reach of 0.05 give 0.8, so
      // centres 0.9 apart are skipped (0.81 > 0.64).
      if ((placedB.centre - centreA).length2() > apart * apart) {
        // Too far apart for any contact: whatever the pair kept is gone.
        if (pair.algorithm && !pair.emptied) {
          // Emptied first because getAllContactManifolds appends; otherwise the previous pair's
          // manifolds would be cleared too.
          manifolds_.resize(0);
          pair.algorithm->getAllContactManifolds(manifolds_);
          for (int m = 0; m < manifolds_.size(); ++m) manifolds_[m]->clearManifold();
          pair.emptied = true;
        }
        continue;
      }
      // Reset before the query, which may add contacts that a later separation has to clear again.
      pair.emptied = false;
      if (!posedA) {
        poseA = worldA * a.pose;
        posedA = true;
      }
      if (!placedB.posed) {
        placedB.pose = worldB * b.pose;
        placedB.posed = true;
      }
      const btTransform& poseB = placedB.pose;
      // The wrappers refer to the poses without copying them, so poseA and placedB_ must outlast
      // the query.
      const btCollisionObjectWrapper partA(body0, a.shape, body0->getCollisionObject(), poseA, -1, static_cast<int>(i));
      const btCollisionObjectWrapper partB(body1, b.shape, body1->getCollisionObject(), poseB, -1, static_cast<int>(j));
      if (!pair.algorithm)
        pair.algorithm = m_dispatcher->findAlgorithm(&partA, &partB, nullptr, BT_CONTACT_POINT_ALGORITHMS);
      result->setBody0Wrap(&partA);
      result->setBody1Wrap(&partB);
      // A side that is a single convex body reports -1, not child 0.
      result->setShapeIdentifiersA(-1, compound0 ? static_cast<int>(i) : -1);
      result->setShapeIdentifiersB(-1, compound1 ? static_cast<int>(j) : -1);
      pair.algorithm->processCollision(&partA, &partB, dispatchInfo, result);
    }
  }
  // The part wrappers are gone by now; without this the result would point at dead stack objects.
  result->setBody0Wrap(wrap0);
  result->setBody1Wrap(wrap1);
}

void CompoundPairAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
  for (const PartPair& pair : pairs_)
    if (pair.algorithm) pair.algorithm->getAllContactManifolds(manifolds);
}

// What the parts' algorithms' first test reads: their header and the gap they keep.
constexpr std::size_t PartAlgorithmBytes = 256;

void CompoundPairAlgorithm::PrefetchParts() const {
  PrefetchBytes(parts_.data(), parts_.size() * sizeof(Part));
  PrefetchBytes(pairs_.data(), pairs_.size() * sizeof(PartPair));
  PrefetchBytes(placedB_.data(), placedB_.size() * sizeof(PlacedPart));
}

// Reads the algorithm pointers out of pairs_, so calling it before PrefetchParts has taken effect
// would wait on that very block.
void CompoundPairAlgorithm::PrefetchPartAlgorithms() const {
  for (const PartPair& pair : pairs_) PrefetchBytes(pair.algorithm, PartAlgorithmBytes);
}

}  // namespace engine
