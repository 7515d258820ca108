#include "physics/internal/ShapeRay.h"

#include <gtest/gtest.h>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <random>

namespace {

using namespace engine;

struct Shapes {
  btBoxShape box{btVector3(0.2f, 0.15f, 0.1f)};
  btSphereShape sphere{0.2f};
  btCapsuleShape capsule{0.1f, 0.3f};
  btCapsuleShapeX lyingCapsule{0.08f, 0.25f};
  btCylinderShape cylinder{btVector3(0.2f, 0.1f, 0.2f)};
  btCylinderShapeZ lyingCylinder{btVector3(0.1f, 0.1f, 0.3f)};
  PlanedHullShape hull;
  PlanedHullShape smallFlatHull;  // a spoon's bowl: small faces in absolute units
  btCompoundShape compound;

  Shapes() {
    // Bullet rounds the edges of boxes and cylinders by their margin, which the closed forms
    // leave sharp; the game keeps those margins small, and so does this.
    for (btCollisionShape* s : std::initializer_list<btCollisionShape*>{&box, &cylinder, &lyingCylinder})
      s->setMargin(0.005f);
    // A squashed octahedron with a flat top and bottom, as a kind's simplified hull looks.
    const btVector3 points[] = {{0.2f, 0, 0},       {-0.2f, 0, 0},     {0, 0, 0.2f},     {0, 0, -0.2f},
                                {0.1f, 0.15f, 0},   {-0.1f, 0.15f, 0}, {0, 0.15f, 0.1f}, {0.1f, -0.15f, 0},
                                {-0.1f, -0.15f, 0}, {0, -0.15f, -0.1f}};
    for (const btVector3& p : points) hull.addPoint(p, false);
    hull.recalcLocalAabb();
    hull.setMargin(0.01f);
    hull.Prepare();
    for (int ring = 1; ring < 6; ++ring) {
      for (int step = 0; step < 8; ++step) {
        const btScalar polar = SIMD_PI * ring / 6, around = SIMD_2_PI * step / 8;
        smallFlatHull.addPoint({0.1f * std::sin(polar) * std::cos(around), 0.035f * std::cos(polar),
                                0.14f * std::sin(polar) * std::sin(around)},
                               false);
      }
    }
    smallFlatHull.addPoint({0, 0.035f, 0}, false);
    smallFlatHull.addPoint({0, -0.035f, 0}, false);
    smallFlatHull.recalcLocalAabb();
    smallFlatHull.setMargin(0.0035f);
    smallFlatHull.Prepare();
    compound.addChildShape(btTransform(btQuaternion(btVector3(0, 0, 1), 0.6f), btVector3(0.15f, 0, 0)), &box);
    compound.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(-0.2f, 0.05f, 0)), &hull);
  }
};

// Bullet's exact (and slow) convex cast, the reference; a compound's is the nearest of its
// children's.
bool ReferenceHit(btCollisionShape& shape, const btVector3& from, const btVector3& to, btScalar& fraction) {
  if (shape.isCompound()) {
    auto& compound = static_cast<btCompoundShape&>(shape);
    bool any = false;
    fraction = 1;
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
      const btTransform back = compound.getChildTransform(i).inverse();
      btScalar child = 1;
      if (ReferenceHit(*compound.getChildShape(i), back * from, back * to, child) && child < fraction) {
        fraction = child;
        any = true;
      }
    }
    return any;
  }
  btCollisionObject object;
  object.setCollisionShape(&shape);
  btCollisionWorld::ClosestRayResultCallback callback(from, to);
  callback.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                  btTransform(btQuaternion::getIdentity(), to), &object, &shape,
                                  btTransform::getIdentity(), callback);
  fraction = callback.m_closestHitFraction;
  return callback.hasHit();
}

TEST(ShapeRays, AgreeWithBulletsExactConvexCastOnEveryShape) {
  Shapes shapes;
  const struct {
    const char* name;
    btCollisionShape* shape;
  } cases[] = {
      {"box", &shapes.box},           {"sphere", &shapes.sphere},
      {"capsule", &shapes.capsule},   {"lying capsule", &shapes.lyingCapsule},
      {"cylinder", &shapes.cylinder}, {"lying cylinder", &shapes.lyingCylinder},
      {"hull", &shapes.hull},         {"compound", &shapes.compound},
  };
  std::mt19937 random(3);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  constexpr int Rays = 400;
  constexpr float Length = 4.0f;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int hits = 0, disagreements = 0;
    for (int r = 0; r < Rays; ++r) {
      // From two units away towards a point near the shape, passing through or just beside it.
      const btVector3 start = btVector3(unit(random), unit(random), unit(random)).normalized() * 2;
      const btVector3 aim(0.3f * unit(random), 0.3f * unit(random), 0.3f * unit(random));
      const btVector3 to = start + (aim - start).normalized() * Length;
      btScalar reference = 1;
      const bool expected = ReferenceHit(*c.shape, start, to, reference);
      ShapeRayHit hit;
      const ShapeRayResult result = RayTestShape(*c.shape, start, to, 0, hit);
      ASSERT_NE(result, ShapeRayResult::Unsupported);
      const bool got = result == ShapeRayResult::Hit;
      hits += got;
      // A ray grazing an edge may land either way: the convex cast converges only to within a
      // tolerance there, and rounds edges by the margin.
      if (got != expected || (got && std::abs(hit.fraction - reference) * Length > 0.01f)) {
        ++disagreements;
        continue;
      }
      if (!got) continue;
      // The normal faces the ray and is a unit vector.
      EXPECT_LT(hit.normal.dot(to - start), 0) << "ray " << r;
      EXPECT_NEAR(hit.normal.length(), 1.0f, 1e-3f) << "ray " << r;
    }
    EXPECT_GT(hits, Rays / 8);
    EXPECT_LE(disagreements, Rays / 50);
  }
}

TEST(ShapeRays, ACompoundReportsTheChildHitAGrownOutlineCatchesANearMissAndAShortRayMisses) {
  Shapes shapes;
  ShapeRayHit hit;
  // Straight down onto the hull child at x = -0.2, then onto the box child at x = 0.15.
  ASSERT_EQ(RayTestShape(shapes.compound, {-0.2f, 2, 0}, {-0.2f, -2, 0}, 0, hit), ShapeRayResult::Hit);
  EXPECT_EQ(hit.child, 1);
  ASSERT_EQ(RayTestShape(shapes.compound, {0.15f, 2, 0}, {0.15f, -2, 0}, 0, hit), ShapeRayResult::Hit);
  EXPECT_EQ(hit.child, 0);
  EXPECT_EQ(RayTestShape(shapes.compound, {0.15f, 2, 0}, {0.15f, 1, 0}, 0, hit), ShapeRayResult::Miss);
  EXPECT_EQ(RayTestShape(shapes.sphere, {0, 2, 0}, {0, 1, 0}, 0, hit), ShapeRayResult::Miss);
  // A hull a few centimetres across, as small kinds have: its faces are all found.
  ASSERT_EQ(RayTestShape(shapes.smallFlatHull, {0, 1, 0}, {0, -1, 0}, 0, hit), ShapeRayResult::Hit);
  EXPECT_NEAR(1 - hit.fraction * 2, 0.035f + 0.0035f, 1e-4f);  // the top point and the margin
  EXPECT_EQ(RayTestShape(shapes.smallFlatHull, {0.085f, 1, 0}, {0.085f, -1, 0}, 0, hit), ShapeRayResult::Hit);
  EXPECT_EQ(RayTestShape(shapes.smallFlatHull, {0.12f, 1, 0}, {0.12f, -1, 0}, 0, hit), ShapeRayResult::Miss);
  // 0.05 beside the sphere and the compound's box: taken only with the outline grown.
  for (btCollisionShape* shape : std::initializer_list<btCollisionShape*>{&shapes.sphere, &shapes.compound}) {
    const btScalar x = shape == &shapes.sphere ? 0.25f : 0.15f;
    const btScalar z = shape == &shapes.sphere ? 0 : 0.15f;
    EXPECT_EQ(RayTestShape(*shape, {x, 2, z}, {x, -2, z}, 0, hit), ShapeRayResult::Miss);
    EXPECT_EQ(RayTestShape(*shape, {x, 2, z}, {x, -2, z}, 0.06f, hit), ShapeRayResult::Hit);
  }
}

}  // namespace
