/*
 * Solves ray against shape as interval arithmetic on the fraction travelled from from to to:
 * planes, round sides and caps each narrow or propose an entry fraction, and the surface that
 * gives the entry also gives the normal. RayTestShape is the way in; it picks a helper by shape
 * type and calls itself for the children of a compound. The helpers expect the shape centred on
 * its frame's origin and share no state. The two ends must differ, because the ray's length is
 * divided by.
 */
#include "physics/internal/ShapeRay.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Clips the ray against planes (offsets pushed out by margin): the entry point is where the ray
// has crossed into every half-space.
ShapeRayResult ClipByPlanes(const btVector3* planes, int count, btScalar margin, const btVector3& from,
                            const btVector3& to, ShapeRayHit& hit) {
  const btVector3 ray = to - from;
  btScalar enter = 0, exit = 1;
  btVector3 normal = -ray.normalized();  // a ray starting inside hits where it starts
  for (int i = 0; i < count; ++i) {
    const btVector3& plane = planes[i];
    const btVector3 n(plane[0], plane[1], plane[2]);
    // Positive outside the plane. With a plane x = 1 and a ray from x = 3 to x = -1, distance is 2
    // and towards is -4, so t is 0.5.
    const btScalar distance = n.dot(from) + plane[3] - margin;
    const btScalar towards = n.dot(ray);
    // A parallel ray never crosses this plane, so it is either outside for good or not limited by
    // it; this also keeps the division below from zero.
    if (towards == 0) {
      if (distance > 0) return ShapeRayResult::Miss;
      continue;
    }
    const btScalar t = -distance / towards;
    if (towards < 0) {
      if (t > enter) {
        enter = t;
        normal = n;
      }
    } else if (t < exit) {
      exit = t;
    }
    // As enter starts at 0 and exit at 1, this also rejects a shape wholly behind the start or
    // beyond the end.
    if (enter > exit) return ShapeRayResult::Miss;
  }
  hit.fraction = enter;
  hit.normal = normal;
  return ShapeRayResult::Hit;
}

ShapeRayResult RaySphere(btScalar radius, const btVector3& from, const btVector3& to, ShapeRayHit& hit) {
  const btVector3 ray = to - from;
  const btScalar a = ray.length2();
  // Half the usual linear coefficient, so the roots are (-b ± sqrt(b² - ac)) / a. Radius 1 with a
  // ray from x = 3 to x = -1 gives a = 16, b = -12, c = 8 and t = (12 - 4) / 16 = 0.5.
  const btScalar b = from.dot(ray);
  const btScalar c = from.length2() - radius * radius;
  if (c <= 0) {
    hit.fraction = 0;
    hit.normal = -ray.normalized();
    return ShapeRayResult::Hit;
  }
  const btScalar discriminant = b * b - a * c;
  // The start is outside here, so a positive b means the ray is moving away and both roots lie
  // behind it.
  if (b > 0 || discriminant < 0) return ShapeRayResult::Miss;
  const btScalar t = (-b - std::sqrt(discriminant)) / a;
  if (t > 1) return ShapeRayResult::Miss;
  hit.fraction = t;
  hit.normal = (from + ray * t).normalized();
  return ShapeRayResult::Hit;
}

// The times (fractions) at which the ray is within radius of the axis k through the origin:
// false when never.
bool WithinRadius(int k, btScalar radius, const btVector3& from, const btVector3& ray, btScalar& t0, btScalar& t1) {
  // Leaving out the k component turns the infinite cylinder into a circle in the u, v plane. The
  // times are not clamped to 0..1; callers do that.
  const int u = (k + 1) % 3, v = (k + 2) % 3;
  const btScalar a = ray[u] * ray[u] + ray[v] * ray[v];
  const btScalar b = from[u] * ray[u] + from[v] * ray[v];
  const btScalar c = from[u] * from[u] + from[v] * from[v] - radius * radius;
  if (a < SIMD_EPSILON) {
    // Parallel to the axis: inside for good, or never.
    if (c > 0) return false;
    t0 = -BT_LARGE_FLOAT;
    t1 = BT_LARGE_FLOAT;
    return true;
  }
  const btScalar discriminant = b * b - a * c;
  if (discriminant < 0) return false;
  const btScalar root = std::sqrt(discriminant);
  t0 = (-b - root) / a;
  t1 = (-b + root) / a;
  return true;
}

btVector3 RadialNormal(int k, const btVector3& point) {
  btVector3 n = point;
  n[k] = 0;
  // A point on the axis has no radial direction, so it gets a zero vector instead of a division by
  // zero.
  return n.fuzzyZero() ? btVector3(0, 0, 0) : n.normalized();
}

ShapeRayResult RayCylinder(int k, btScalar radius, btScalar half, const btVector3& from, const btVector3& to,
                           ShapeRayHit& hit) {
  const btVector3 ray = to - from;
  btScalar enter = 0, exit = 1;
  btVector3 normal = -ray.normalized();
  btScalar r0 = 0, r1 = 0;
  if (!WithinRadius(k, radius, from, ray, r0, r1)) return ShapeRayResult::Miss;
  if (r0 > enter) {
    enter = r0;
    normal = RadialNormal(k, from + ray * r0);
  }
  exit = std::min(exit, r1);
  // The slab between the two caps.
  if (std::abs(ray[k]) < SIMD_EPSILON) {
    if (std::abs(from[k]) > half) return ShapeRayResult::Miss;
  } else {
    const btScalar a = (-half - from[k]) / ray[k], b = (half - from[k]) / ray[k];
    // Which cap comes first depends on the ray's direction. With half 2 and a ray from 6 to -2
    // along k, the fractions are 1 and 0.5, so it enters at 0.5 with normal +1.
    const btScalar s0 = std::min(a, b), s1 = std::max(a, b);
    if (s0 > enter) {
      enter = s0;
      normal = btVector3(0, 0, 0);
      normal[k] = ray[k] > 0 ? -1 : 1;
    }
    exit = std::min(exit, s1);
  }
  if (enter > exit) return ShapeRayResult::Miss;
  hit.fraction = enter;
  hit.normal = normal;
  return ShapeRayResult::Hit;
}

ShapeRayResult RayCapsule(int k, btScalar radius, btScalar half, const btVector3& from, const btVector3& to,
                          ShapeRayHit& hit) {
  const btVector3 ray = to - from;
  bool any = false;
  const auto take = [&](btScalar t, const btVector3& n) {
    // Surfaces are offered in no particular order, so only the earliest fraction within the ray is
    // kept.
    if (t < 0 || t > 1 || (any && t >= hit.fraction)) return;
    any = true;
    hit.fraction = t;
    hit.normal = n;
  };
  btScalar r0 = 0, r1 = 0;
  if (WithinRadius(k, radius, from, ray, r0, r1)) {
    const btVector3 p = from + ray * r0;
    // Beyond the sphere centres the infinite cylinder is not part of the capsule; the end spheres
    // cover that. For a ray parallel to the axis r0 is hugely negative, so take refuses it and the
    // spheres decide.
    if (std::abs(p[k]) <= half) take(r0, RadialNormal(k, p));
  }
  for (const btScalar end : {-half, half}) {
    btVector3 centre(0, 0, 0);
    centre[k] = end;
    ShapeRayHit cap;
    if (RaySphere(radius, from - centre, to - centre, cap) == ShapeRayResult::Hit) take(cap.fraction, cap.normal);
  }
  return any ? ShapeRayResult::Hit : ShapeRayResult::Miss;
}

}  // namespace

ShapeRayResult RayTestShape(const btCollisionShape& shape, const btVector3& from, const btVector3& to, btScalar grow,
                            ShapeRayHit& hit) {
  if (const auto* hull = dynamic_cast<const PlanedHullShape*>(&shape)) {
    // Fewer than four planes cannot enclose a volume, and an empty array has no first element to
    // point to.
    if (hull->Planes().size() < 4) return ShapeRayResult::Unsupported;
    return ClipByPlanes(&hull->Planes()[0], hull->Planes().size(), hull->getMargin() + grow, from, to, hit);
  }
  switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      // A box's margin lies inside its half extents.
      const btVector3 h = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
      const btVector3 planes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
      btVector3 withOffsets[6];
      for (int i = 0; i < 6; ++i) {
        withOffsets[i] = planes[i];
        // Planes come in pairs per axis, so i / 2 maps 0 and 1 to x, 2 and 3 to y, 4 and 5 to z.
        withOffsets[i][3] = -h[i / 2];
      }
      return ClipByPlanes(withOffsets, 6, grow, from, to, hit);
    }
    case CYLINDER_SHAPE_PROXYTYPE: {
      const auto& cylinder = static_cast<const btCylinderShape&>(shape);
      const int k = cylinder.getUpAxis();
      const btVector3 h = cylinder.getHalfExtentsWithMargin();
      return RayCylinder(k, h[(k + 1) % 3] + grow, h[k] + grow, from, to, hit);
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto& capsule = static_cast<const btCapsuleShape&>(shape);
      // Growing the radius alone also lengthens the capsule, since its ends are spheres; the
      // cylinder above needs both extents grown.
      return RayCapsule(capsule.getUpAxis(), capsule.getRadius() + grow, capsule.getHalfHeight(), from, to, hit);
    }
    case SPHERE_SHAPE_PROXYTYPE:
      return RaySphere(static_cast<const btSphereShape&>(shape).getRadius() + grow, from, to, hit);
    case COMPOUND_SHAPE_PROXYTYPE: {
      const auto& compound = static_cast<const btCompoundShape&>(shape);
      bool any = false;
      for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        const btTransform& pose = compound.getChildTransform(i);
        // Moving the ray into the child's frame keeps its length, so fractions from different
        // children compare directly and only the normal has to be rotated back.
        const btTransform back = pose.inverse();
        ShapeRayHit child;
        const ShapeRayResult result = RayTestShape(*compound.getChildShape(i), back * from, back * to, grow, child);
        // An untested child might be the nearest, so no answer is given for the whole. An earlier
        // child may already have written to hit, which is meaningful only when the result is Hit.
        if (result == ShapeRayResult::Unsupported) return result;
        if (result == ShapeRayResult::Hit && (!any || child.fraction < hit.fraction)) {
          any = true;
          hit.fraction = child.fraction;
          hit.normal = pose.getBasis() * child.normal;
          // For nested compounds this is the index in the outermost one; the inner index in child
          // is dropped.
          hit.child = i;
        }
      }
      return any ? ShapeRayResult::Hit : ShapeRayResult::Miss;
    }
    default:
      return ShapeRayResult::Unsupported;
  }
}

}  // namespace engine
