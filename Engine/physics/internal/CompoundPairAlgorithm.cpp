#include "physics/internal/CompoundPairAlgorithm.h"

#include <algorithm>
#include <new>

namespace engine {

btCollisionAlgorithm* CompoundPairAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* body0,
    const btCollisionObjectWrapper* body1) {
  void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CompoundPairAlgorithm));
  return new (memory) CompoundPairAlgorithm(info, body0, body1);
}

void CompoundPairAlgorithm::Register(btCollisionDispatcher& dispatcher, CreateFunc& create) {
  for (int type = 0; type < CONCAVE_SHAPES_START_HERE; ++type) {
    if (!btBroadphaseProxy::isConvex(type)) continue;
    dispatcher.registerCollisionCreateFunc(COMPOUND_SHAPE_PROXYTYPE, type, &create);
    dispatcher.registerCollisionCreateFunc(type, COMPOUND_SHAPE_PROXYTYPE, &create);
  }
  dispatcher.registerCollisionCreateFunc(COMPOUND_SHAPE_PROXYTYPE, COMPOUND_SHAPE_PROXYTYPE, &create);
}

std::vector<CompoundPairAlgorithm::Part> CompoundPairAlgorithm::PartsOf(const btCollisionShape& shape) {
  std::vector<Part> parts;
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
  return parts;
}

CompoundPairAlgorithm::CompoundPairAlgorithm(const btCollisionAlgorithmConstructionInfo& info,
                                             const btCollisionObjectWrapper* body0,
                                             const btCollisionObjectWrapper* body1)
    : btActivatingCollisionAlgorithm(info, body0, body1),
      partsA_(PartsOf(*body0->getCollisionShape())),
      partsB_(PartsOf(*body1->getCollisionShape())),
      // The largest threshold any manifold of the pair can have (the parts' manifolds use the
      // bodies' shapes), so that no part pair within reach of a contact is skipped.
      slack_(std::max({body0->getCollisionShape()->getContactBreakingThreshold(gContactBreakingThreshold),
                       body1->getCollisionShape()->getContactBreakingThreshold(gContactBreakingThreshold),
                       gContactBreakingThreshold})),
      pairs_(partsA_.size() * partsB_.size(), nullptr),
      emptied_(pairs_.size(), false),
      posesB_(partsB_.size()),
      posedB_(partsB_.size()),
      centresB_(partsB_.size()) {}

CompoundPairAlgorithm::~CompoundPairAlgorithm() {
  for (btCollisionAlgorithm* pair : pairs_) {
    if (!pair) continue;
    pair->~btCollisionAlgorithm();
    m_dispatcher->freeCollisionAlgorithm(pair);
  }
}

void CompoundPairAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                             const btCollisionObjectWrapper* body1,
                                             const btDispatcherInfo& dispatchInfo, btManifoldResult* result) {
  const btCollisionObjectWrapper* const wrap0 = result->getBody0Wrap();
  const btCollisionObjectWrapper* const wrap1 = result->getBody1Wrap();
  const bool compound0 = body0->getCollisionShape()->isCompound();
  const bool compound1 = body1->getCollisionShape()->isCompound();
  const btScalar reach = slack_ + result->m_closestPointDistanceThreshold;
  const btTransform& worldA = body0->getWorldTransform();
  const btTransform& worldB = body1->getWorldTransform();
  // Spheres first; a part's pose only once one of its pairs is within reach.
  for (std::size_t j = 0; j < partsB_.size(); ++j) {
    centresB_[j] = worldB(partsB_[j].centre);
    posedB_[j] = false;
  }
  for (std::size_t i = 0; i < partsA_.size(); ++i) {
    const Part& a = partsA_[i];
    const btVector3 centreA = worldA(a.centre);
    btTransform poseA;
    bool posedA = false;
    for (std::size_t j = 0; j < partsB_.size(); ++j) {
      const Part& b = partsB_[j];
      const std::size_t k = i * partsB_.size() + j;
      btCollisionAlgorithm*& pair = pairs_[k];
      const btScalar apart = a.radius + b.radius + reach;
      if ((centresB_[j] - centreA).length2() > apart * apart) {
        // Too far apart for any contact: whatever the pair kept is gone.
        if (pair && !emptied_[k]) {
          manifolds_.resize(0);
          pair->getAllContactManifolds(manifolds_);
          for (int m = 0; m < manifolds_.size(); ++m) manifolds_[m]->clearManifold();
          emptied_[k] = true;
        }
        continue;
      }
      emptied_[k] = false;
      if (!posedA) {
        poseA = worldA * a.pose;
        posedA = true;
      }
      if (!posedB_[j]) {
        posesB_[j] = worldB * b.pose;
        posedB_[j] = true;
      }
      const btTransform& poseB = posesB_[j];
      const btCollisionObjectWrapper partA(body0, a.shape, body0->getCollisionObject(), poseA, -1, static_cast<int>(i));
      const btCollisionObjectWrapper partB(body1, b.shape, body1->getCollisionObject(), poseB, -1, static_cast<int>(j));
      if (!pair) pair = m_dispatcher->findAlgorithm(&partA, &partB, nullptr, BT_CONTACT_POINT_ALGORITHMS);
      result->setBody0Wrap(&partA);
      result->setBody1Wrap(&partB);
      result->setShapeIdentifiersA(-1, compound0 ? static_cast<int>(i) : -1);
      result->setShapeIdentifiersB(-1, compound1 ? static_cast<int>(j) : -1);
      pair->processCollision(&partA, &partB, dispatchInfo, result);
    }
  }
  result->setBody0Wrap(wrap0);
  result->setBody1Wrap(wrap1);
}

void CompoundPairAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
  for (btCollisionAlgorithm* pair : pairs_)
    if (pair) pair->getAllContactManifolds(manifolds);
}

}  // namespace engine
