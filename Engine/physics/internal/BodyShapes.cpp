#include "physics/internal/BodyShapes.h"

#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>

namespace engine {

void PlanedHullShape::Prepare() {
  planes_.clear();
  xs_.clear();
  ys_.clear();
  zs_.clear();
  if (getNumPoints() < 4) return;
  btAlignedObjectArray<btVector3> points;
  btVector3 centre(0, 0, 0);
  for (int i = 0; i < getNumPoints(); ++i) {
    points.push_back(getScaledPoint(i));
    centre += points[i];
  }
  centre /= btScalar(points.size());
  // Padded to whole groups of four with copies of the first point, which change no bound.
  for (int i = 0; i < points.size(); i += 4) {
    Float4 x, y, z;
    for (int lane = 0; lane < 4; ++lane) {
      const btVector3& p = points[i + lane < points.size() ? i + lane : 0];
      x[lane] = p.x();
      y[lane] = p.y();
      z[lane] = p.z();
    }
    xs_.push_back(x);
    ys_.push_back(y);
    zs_.push_back(z);
  }
  m_shapeType = CUSTOM_CONVEX_SHAPE_TYPE;
  // The exact faces of the hull; each face's plane from three of its corners, facing out.
  btConvexHullComputer hull;
  hull.compute(&points[0][0], static_cast<int>(sizeof(btVector3)), points.size(), 0, 0);
  for (int f = 0; f < hull.faces.size(); ++f) {
    const btConvexHullComputer::Edge* edge = &hull.edges[hull.faces[f]];
    const btVector3& a = hull.vertices[edge->getSourceVertex()];
    const btVector3& b = hull.vertices[edge->getTargetVertex()];
    const btVector3& c = hull.vertices[edge->getNextEdgeOfFace()->getTargetVertex()];
    btVector3 normal = (b - a).cross(c - a);
    if (normal.length2() < SIMD_EPSILON * SIMD_EPSILON) continue;
    normal.normalize();
    if (normal.dot(centre - a) > 0) normal = -normal;
    btVector3 plane = normal;
    plane[3] = -normal.dot(a);
    planes_.push_back(plane);
  }
}

void PlanedHullShape::getAabb(const btTransform& pose, btVector3& aabbMin, btVector3& aabbMax) const {
  if (xs_.empty()) {
    btConvexHullShape::getAabb(pose, aabbMin, aabbMax);
    return;
  }
  const btMatrix3x3& basis = pose.getBasis();
  // Grown by the contact threshold: the broadphase ends a pair, contacts and all, as soon as the
  // two bodies' boxes stop overlapping, and two shapes resting a hair apart (still in contact)
  // have boxes that do not; the heap would then keep rocking.
  const btScalar margin = getMargin() + gContactBreakingThreshold;
  for (int axis = 0; axis < 3; ++axis) {
    // The world coordinate along axis is the basis row · the point, four points at a time.
    const btScalar rx = basis[axis].x(), ry = basis[axis].y(), rz = basis[axis].z();
    Float4 lo = rx * xs_[0] + ry * ys_[0] + rz * zs_[0], hi = lo;
    for (std::size_t i = 1; i < xs_.size(); ++i) {
      const Float4 v = rx * xs_[i] + ry * ys_[i] + rz * zs_[i];
      lo = v < lo ? v : lo;
      hi = v > hi ? v : hi;
    }
    btScalar low = lo[0], high = hi[0];
    for (int lane = 1; lane < 4; ++lane) {
      low = std::min(low, lo[lane]);
      high = std::max(high, hi[lane]);
    }
    aabbMin[axis] = pose.getOrigin()[axis] + low - margin;
    aabbMax[axis] = pose.getOrigin()[axis] + high + margin;
  }
}

btVector3 PlanedHullShape::localGetSupportingVertexWithoutMargin(const btVector3& direction) const {
  if (xs_.empty()) return btConvexHullShape::localGetSupportingVertexWithoutMargin(direction);
  const btScalar dx = direction.x(), dy = direction.y(), dz = direction.z();
  // Per lane, the farthest point along direction so far and the group of four it came from.
  Float4 best = dx * xs_[0] + dy * ys_[0] + dz * zs_[0];
  Int4 group = {0, 0, 0, 0};
  for (std::size_t g = 1; g < xs_.size(); ++g) {
    const Float4 v = dx * xs_[g] + dy * ys_[g] + dz * zs_[g];
    const Int4 farther = v > best;
    best = farther ? v : best;
    group = farther ? Int4{} + static_cast<int>(g) : group;
  }
  int lane = 0;
  for (int k = 1; k < 4; ++k)
    if (best[k] > best[lane]) lane = k;
  const int index = group[lane] * 4 + lane;
  // A padding lane holds a copy of the first point.
  return getScaledPoint(index < getNumPoints() ? index : 0);
}

void FittedCompoundShape::getAabb(const btTransform& pose, btVector3& aabbMin, btVector3& aabbMax) const {
  btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
  for (int i = 0; i < getNumChildShapes(); ++i) {
    btVector3 childMin, childMax;
    getChildShape(i)->getAabb(pose * getChildTransform(i), childMin, childMax);
    lo.setMin(childMin);
    hi.setMax(childMax);
  }
  aabbMin = lo;
  aabbMax = hi;
}

}  // namespace engine
