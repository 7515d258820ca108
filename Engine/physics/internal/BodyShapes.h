#pragma once
// The Bullet shapes the world builds bodies from where Bullet's own fall short. Included by the
// physics sources only.
//
// Bullet bounds a rotated hull or compound by the box around its rotated local box: up to
// about 1.7 times as wide as the shape for a tumbled object, so that in a heap most pairs whose
// boxes overlap do not touch at all, and every such pair costs a full GJK query each substep.
// These shapes bound themselves by their actual rotated outline instead.
//
// Bullet on this platform is built without vector instructions, and a hull's support point (the
// inner loop of every GJK query) is a scalar scan over its points; the hull here scans four
// points at a time.
#include <btBulletDynamicsCommon.h>

#include <vector>

#include "physics/internal/BulletVersion.h"

namespace engine {

// A convex hull that keeps its face planes for the ray test (outward unit normal in x, y, z and
// the offset in the fourth component, so that n·p + offset <= 0 for every point inside), and
// whose bounding box is that of its rotated points grown by the margin and Bullet's contact
// threshold.
//
// Once prepared it is typed as a custom convex shape, so that Bullet's collision code reaches
// its support point through the virtual call below instead of its own scalar hull scan; every
// convex pair still goes through GJK as a hull's does (a hull without polyhedral features gets
// nothing else).
class PlanedHullShape final : public btConvexHullShape {
 public:
  // Call once the points, the scaling and the margin are final.
  void Prepare();
  const btAlignedObjectArray<btVector3>& Planes() const { return planes_; }

  void getAabb(const btTransform& pose, btVector3& aabbMin, btVector3& aabbMax) const override;
  btVector3 localGetSupportingVertexWithoutMargin(const btVector3& direction) const override;

 private:
  // Four floats in one vector register (GCC and Clang vector extensions).
  using Float4 = float __attribute__((vector_size(16)));
  using Int4 = int __attribute__((vector_size(16)));

  btAlignedObjectArray<btVector3> planes_;
  // The scaled points coordinate by coordinate, four points to an element.
  std::vector<Float4> xs_, ys_, zs_;
};

// A compound whose bounding box is the union of its children's, each bounded in its own pose.
class FittedCompoundShape final : public btCompoundShape {
 public:
  using btCompoundShape::btCompoundShape;

  void getAabb(const btTransform& pose, btVector3& aabbMin, btVector3& aabbMax) const override;
};

}  // namespace engine
