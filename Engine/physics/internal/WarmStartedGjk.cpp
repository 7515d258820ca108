#include "physics/internal/WarmStartedGjk.h"

#include <cmath>

namespace engine {
namespace {

// The distance is settled when a new support point comes no nearer than this share of the
// squared distance, or the squared distance shrinks by less.
constexpr btScalar kRelativeError = 1e-6f;
// Cores closer than this go to the penetration solver in Bullet's detector: left to it.
constexpr btScalar kCoreTolerance = 1e-3f;
// A query that has not settled by then is degenerate: left to Bullet's detector.
constexpr int kMaxSteps = 64;

using Vertex = WarmStartedGjk::Vertex;

// The closest point to the origin of a simplex of one to four points, by the regions of its
// features (vertices, edges, faces) as in Ericson's Real-Time Collision Detection, 5.1. It keeps
// only the points the closest one is a combination of, in order, with their weights, and says
// whether the origin lies inside a tetrahedron. Flat or thin simplices fall to their sides: no
// test compares a length or a volume against a fixed size, so the shapes' scale does not matter.
class Simplex {
 public:
  Vertex vertex[4];
  btScalar weight[4];
  int count = 0;

  // Whether the support points of that vertex are already one of the simplex's.
  bool Holds(const Vertex& candidate) const {
    for (int i = 0; i < count; ++i)
      if (vertex[i].a == candidate.a && vertex[i].b == candidate.b) return true;
    return false;
  }

  // The closest point; false when the origin is inside (a tetrahedron containing it).
  bool Closest(btVector3& closest) {
    switch (count) {
      case 1:
        weight[0] = 1;
        break;
      case 2:
        Segment(0, 1);
        break;
      case 3:
        Triangle(0, 1, 2);
        break;
      default:
        if (!Tetrahedron()) return false;
    }
    closest = btVector3(0, 0, 0);
    for (int i = 0; i < count; ++i) closest += weight[i] * vertex[i].w;
    return true;
  }

 private:
  // The closest point of a segment or triangle to the origin, found without changing the simplex:
  // the points it combines, their weights and its squared distance.
  struct Feature {
    int index[3];
    btScalar weight[3];
    int count;
    btScalar squared;
  };

  Feature SegmentFeature(int a, int b) const {
    const btVector3& pa = vertex[a].w;
    const btVector3 ab = vertex[b].w - pa;
    const btScalar t = -pa.dot(ab), length2 = ab.length2();
    if (t <= 0 || !(length2 > 0)) return {{a}, {1}, 1, pa.length2()};
    if (t >= length2) return {{b}, {1}, 1, vertex[b].w.length2()};
    const btScalar s = t / length2;
    return {{a, b}, {1 - s, s}, 2, (pa + s * ab).length2()};
  }

  Feature TriangleFeature(int ia, int ib, int ic) const {
    const btVector3 &a = vertex[ia].w, &b = vertex[ib].w, &c = vertex[ic].w;
    const btVector3 ab = b - a, ac = c - a;
    const btScalar d1 = -ab.dot(a), d2 = -ac.dot(a);
    if (d1 <= 0 && d2 <= 0) return {{ia}, {1}, 1, a.length2()};
    const btScalar d3 = -ab.dot(b), d4 = -ac.dot(b);
    if (d3 >= 0 && d4 <= d3) return {{ib}, {1}, 1, b.length2()};
    const btScalar vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return SegmentFeature(ia, ib);
    const btScalar d5 = -ab.dot(c), d6 = -ac.dot(c);
    if (d6 >= 0 && d5 <= d6) return {{ic}, {1}, 1, c.length2()};
    const btScalar vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return SegmentFeature(ia, ic);
    const btScalar va = d3 * d6 - d5 * d4;
    if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) return SegmentFeature(ib, ic);
    const btScalar sum = va + vb + vc;
    if (!(sum > 0)) {
      // A triangle too thin to have an inside: the nearest of its sides.
      Feature best = SegmentFeature(ia, ib);
      for (const Feature& side : {SegmentFeature(ia, ic), SegmentFeature(ib, ic)})
        if (side.squared < best.squared) best = side;
      return best;
    }
    const btScalar v = vb / sum, w = vc / sum;
    return {{ia, ib, ic}, {1 - v - w, v, w}, 3, (a + v * ab + w * ac).length2()};
  }

  // Keeps only the feature's points, in order, with its weights.
  void Apply(const Feature& f) {
    Vertex picked[3];
    for (int i = 0; i < f.count; ++i) picked[i] = vertex[f.index[i]];
    for (int i = 0; i < f.count; ++i) {
      vertex[i] = picked[i];
      weight[i] = f.weight[i];
    }
    count = f.count;
  }

  void Segment(int a, int b) { Apply(SegmentFeature(a, b)); }
  void Triangle(int a, int b, int c) { Apply(TriangleFeature(a, b, c)); }

  // Whether the origin and the point opposite lie on different sides of the face's plane; a face
  // of a flat tetrahedron counts as facing the origin.
  bool FacesOrigin(int a, int b, int c, int opposite) const {
    const btVector3& pa = vertex[a].w;
    const btVector3 n = (vertex[b].w - pa).cross(vertex[c].w - pa);
    const btVector3 toOpposite = vertex[opposite].w - pa;
    const btScalar sideOrigin = -pa.dot(n), sideOpposite = toOpposite.dot(n);
    if (std::abs(sideOpposite) <= kRelativeError * n.length() * toOpposite.length()) return true;
    return sideOrigin * sideOpposite < 0;
  }

  bool Tetrahedron() {
    static constexpr int faces[4][4] = {{0, 1, 2, 3}, {0, 2, 3, 1}, {0, 3, 1, 2}, {1, 3, 2, 0}};
    Feature best{};
    bool outside = false;
    for (const auto& face : faces) {
      if (!FacesOrigin(face[0], face[1], face[2], face[3])) continue;
      const Feature f = TriangleFeature(face[0], face[1], face[2]);
      if (!outside || f.squared < best.squared) best = f;
      outside = true;
    }
    if (!outside) return false;
    Apply(best);
    return true;
  }
};

}  // namespace

WarmStartedGjk::Outcome WarmStartedGjk::Query(const btConvexShape& a, const btTransform& poseA, const btConvexShape& b,
                                              const btTransform& poseB, btScalar maximumDistanceSquared,
                                              btDiscreteCollisionDetectorInterface::Result& result) {
  // About the midpoint of the two origins, as Bullet's detector works, for precision away from
  // the world's origin.
  const btVector3 offset = (poseA.getOrigin() + poseB.getOrigin()) * btScalar(0.5);
  btTransform frameA = poseA, frameB = poseB;
  frameA.getOrigin() -= offset;
  frameB.getOrigin() -= offset;

  // The last query's simplex, carried into the new poses: its points are still points of the
  // two shapes' difference.
  Simplex simplex;
  for (int i = 0; i < keptCount_; ++i) {
    Vertex vertex = kept_[i];
    vertex.w = frameA(vertex.a) - frameB(vertex.b);
    simplex.vertex[simplex.count++] = vertex;
  }
  keptCount_ = 0;
  btVector3 v = axis_;
  btScalar squared = BT_LARGE_FLOAT;
  if (simplex.count > 0 && simplex.Closest(v)) {
    squared = v.length2();
  } else {
    simplex.count = 0;
    v = axis_;
  }

  for (int step = 0;; ++step) {
    // Cores this close touch or overlap, or the query is degenerate.
    if (squared < kCoreTolerance * kCoreTolerance || step == kMaxSteps) return Outcome::Unsettled;
    Vertex next;
    next.a = a.localGetSupportVertexWithoutMarginNonVirtual(-v * frameA.getBasis());
    next.b = b.localGetSupportVertexWithoutMarginNonVirtual(v * frameB.getBasis());
    next.w = frameA(next.a) - frameB(next.b);
    const btScalar delta = v.dot(next.w);
    // Apart along v by more than the reach: the simplex's closest points are far enough.
    if (delta > 0 && delta * delta > squared * maximumDistanceSquared) break;
    // No point of the difference lies nearer along v: settled.
    if (squared - delta <= squared * kRelativeError || simplex.Holds(next)) break;
    simplex.vertex[simplex.count++] = next;
    if (!simplex.Closest(v)) return Outcome::Unsettled;  // the origin inside: the cores overlap
    const btScalar previous = squared;
    squared = v.length2();
    if (previous - squared <= previous * kRelativeError) break;
  }
  // The last step may have brought the cores within the tolerance too (NaN and infinity fail).
  if (!(squared >= kCoreTolerance * kCoreTolerance) || !std::isfinite(squared)) return Outcome::Unsettled;

  const btScalar length = btSqrt(squared);
  // A face is kept without its lightest point. Resting faces have closest points all over, and
  // Bullet's manifold gathers its points from the different pairs that queries find as the bodies
  // jitter; the same face kept whole would give the same pair every time, and the body would
  // rest on a point or two and rock. Without one point the next query finds a third afresh.
  int lightest = -1;
  if (simplex.count == 3) {
    lightest = 0;
    for (int i = 1; i < 3; ++i)
      if (simplex.weight[i] < simplex.weight[lightest]) lightest = i;
  }
  btVector3 pointA(0, 0, 0), pointB(0, 0, 0);
  for (int i = 0; i < simplex.count; ++i) {
    pointA += simplex.weight[i] * frameA(simplex.vertex[i].a);
    pointB += simplex.weight[i] * frameB(simplex.vertex[i].b);
    if (i != lightest) kept_[keptCount_++] = simplex.vertex[i];
  }
  const btVector3 normal = v / length;
  axis_ = normal;

  const btScalar distance = length - a.getMarginNonVirtual() - b.getMarginNonVirtual();
  if (distance < 0 || distance * distance < maximumDistanceSquared)
    result.addContactPoint(normal, pointB + normal * b.getMarginNonVirtual() + offset, distance);
  return Outcome::Reported;
}

}  // namespace engine
