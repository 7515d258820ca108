#pragma once
// The closest points of two convex shapes, margins included, by GJK, for a pair asked again every
// substep while its bodies barely move. Bullet's detector starts every query from nothing and
// needs six or seven support steps each time. This one starts from the simplex the last query
// ended with: its points are kept in the shapes' own frames and carried into the new poses, where
// they are still points of the two shapes, so a pair that has hardly moved confirms its answer in
// a step or two. Its simplex routine compares nothing against a fixed size: Bullet's takes
// points within a centimetre for one and small tetrahedra for flat, which on shapes a few
// centimetres across stops its detector millimetres short of the closest points.
// It reports through Bullet's result as Bullet's detector does, and leaves to that detector the
// cases that need the penetration solver (the shapes' cores touching or overlapping) and any it
// cannot settle. Included by the physics sources only.
#include <btBulletDynamicsCommon.h>

#include "physics/internal/BulletVersion.h"

namespace engine {

class WarmStartedGjk {
 public:
  enum class Outcome {
    Reported,  // the closest points went to the result when within reach; nothing else to do
    Unsettled  // nothing was reported: the caller must ask Bullet's detector
  };

  // The query as Bullet's detector answers it: a contact point when the shapes, margins included,
  // overlap or lie less than √maximumDistanceSquared apart. Unsettled, the next query starts
  // from nothing.
  Outcome Query(const btConvexShape& a, const btTransform& poseA, const btConvexShape& b, const btTransform& poseB,
                btScalar maximumDistanceSquared, btDiscreteCollisionDetectorInterface::Result& result);

  // The unit axis from the second shape towards the first that the last settled query found.
  const btVector3& Axis() const { return axis_; }

  // A point of the two shapes' difference: the support points it comes from, each in its
  // shape's own frame, and where it lies.
  struct Vertex {
    btVector3 a, b, w;
  };

 private:
  // The last settled query's simplex (a face without its lightest point), for the next one.
  Vertex kept_[2];
  int keptCount_ = 0;
  btVector3 axis_{0, 1, 0};
};

}  // namespace engine
