// The warm-started closest-point query against Bullet's own detector: along paths of small moves,
// so that every query after the first starts from the last one's simplex, it must report a
// contact wherever Bullet does, at the true distance, and hand back the pairs whose cores meet.
#include "physics/internal/WarmStartedGjk.h"

#include <gtest/gtest.h>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <cmath>
#include <memory>
#include <optional>
#include <random>

namespace {

using engine::WarmStartedGjk;

struct Contact {
  btVector3 normal, pointOnB;
  btScalar distance;
};

class ContactCatcher final : public btDiscreteCollisionDetectorInterface::Result {
 public:
  void setShapeIdentifiersA(int, int) override {}
  void setShapeIdentifiersB(int, int) override {}
  void addContactPoint(const btVector3& normal, const btVector3& pointOnB, btScalar distance) override {
    contact = Contact{normal, pointOnB, distance};
  }
  std::optional<Contact> contact;
};

std::unique_ptr<btConvexHullShape> Hull(const std::vector<btVector3>& points, btScalar margin) {
  auto hull = std::make_unique<btConvexHullShape>();
  for (const btVector3& p : points) hull->addPoint(p, false);
  hull->recalcLocalAabb();
  hull->setMargin(margin);
  return hull;
}

std::unique_ptr<btConvexHullShape> Box(btVector3 half, btScalar margin) {
  std::vector<btVector3> corners;
  for (int i = 0; i < 8; ++i)
    corners.emplace_back(i & 1 ? half.x() : -half.x(), i & 2 ? half.y() : -half.y(), i & 4 ? half.z() : -half.z());
  return Hull(corners, margin);
}

// A lumpy hull of a few dozen points on a squashed sphere, like the objects' simplified hulls.
std::unique_ptr<btConvexHullShape> Lump(unsigned seed, btScalar margin) {
  std::mt19937 random(seed);
  std::normal_distribution<float> normal;
  std::vector<btVector3> points;
  for (int i = 0; i < 24; ++i) {
    btVector3 p(normal(random), normal(random), normal(random));
    points.push_back(p.normalized() * btVector3(0.15f, 0.1f, 0.12f));
  }
  return Hull(points, margin);
}

// How far the shape, margin included, reaches along the unit direction.
btScalar Reach(const btConvexShape& shape, const btTransform& pose, const btVector3& direction) {
  return direction.dot(pose(shape.localGetSupportingVertex(direction * pose.getBasis())));
}

std::optional<Contact> BulletQuery(const btConvexShape& a, const btTransform& poseA, const btConvexShape& b,
                                   const btTransform& poseB, btScalar maximumDistanceSquared) {
  btVoronoiSimplexSolver simplex;
  btGjkEpaPenetrationDepthSolver penetration;
  btGjkPairDetector gjk(&a, &b, &simplex, &penetration);
  btGjkPairDetector::ClosestPointInput input;
  input.m_transformA = poseA;
  input.m_transformB = poseB;
  input.m_maximumDistanceSquared = maximumDistanceSquared;
  ContactCatcher caught;
  gjk.getClosestPoints(input, caught, nullptr);
  return caught.contact;
}

TEST(WarmStartedGjk, AgreesWithBulletAlongPathsOfSmallMoves) {
  const btScalar margin = 0.01f;
  auto lumpA = Lump(1, margin), lumpB = Lump(2, margin);
  auto slab = Box({0.5f, 0.05f, 0.5f}, margin), box = Box({0.1f, 0.06f, 0.08f}, margin);
  const struct {
    const char* name;
    const btConvexShape *a, *b;
    btVector3 start;  // a's position; b stays at the origin
  } cases[] = {
      {"a box on a slab, creeping and turning", box.get(), slab.get(), {0, 0.13f, 0}},
      {"a lump on a lump", lumpA.get(), lumpB.get(), {0.05f, 0.22f, 0}},
      {"a lump against a box's side", lumpA.get(), box.get(), {0.26f, 0, 0}},
  };
  // Bullet's detector's reach, margins included: contacts up to 2 cm apart.
  const btScalar farthest = 0.02f, reach = 2 * margin + farthest;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> jitter(-1, 1);
    WarmStartedGjk gjk;
    btTransform poseA(btQuaternion::getIdentity(), c.start), poseB = btTransform::getIdentity();
    int reported = 0, contacts = 0;
    for (int step = 0; step < 400; ++step) {
      // A few millimetres and a degree or two a step, drifting back towards the start.
      const btVector3 drift = (c.start - poseA.getOrigin()) * 0.05f;
      poseA.getOrigin() += drift + btVector3(jitter(random), jitter(random), jitter(random)) * 0.004f;
      poseA.setRotation(
          btQuaternion(btVector3(jitter(random), 1, jitter(random)).normalized(), 0.03f * jitter(random)) *
          poseA.getRotation());
      const auto expected = BulletQuery(*c.a, poseA, *c.b, poseB, reach * reach);
      ContactCatcher caught;
      if (gjk.Query(*c.a, poseA, *c.b, poseB, reach * reach, caught) == WarmStartedGjk::Outcome::Unsettled) {
        EXPECT_FALSE(caught.contact);
        // Only a pair whose cores (nearly) meet is handed back.
        ASSERT_TRUE(expected);
        EXPECT_LT(expected->distance + 2 * margin, 2e-3f) << "step " << step;
        continue;
      }
      ++reported;
      if (caught.contact && caught.contact->distance < farthest - 1e-3f) {
        ++contacts;
        const Contact& got = *caught.contact;
        // The separation along the normal is the distance (the two points lie on the shapes'
        // supporting planes across it), and no separation exceeds the true distance: so this is
        // the true distance. Resting faces have many closest points; any such pair will do.
        EXPECT_NEAR(Reach(*c.b, poseB, got.normal), got.normal.dot(got.pointOnB), 1e-4f) << "step " << step;
        EXPECT_NEAR(-Reach(*c.a, poseA, -got.normal), got.normal.dot(got.pointOnB) + got.distance, 1e-4f)
            << "step " << step << " at " << got.distance;
      }
      // Past the reach, Bullet's detector stops as soon as it sees it, short of the exact
      // distance; and it stops once a new support point lies within a centimetre of the
      // simplex's, so its distance may stand a few millimetres above the true one, never below.
      if (expected && expected->distance < farthest - 1e-3f) {
        ASSERT_TRUE(caught.contact) << "step " << step;
        EXPECT_LE(caught.contact->distance, expected->distance + 1e-4f) << "step " << step;
      }
    }
    // The paths do what they say: mostly answered here, and within reach for much of the way.
    EXPECT_GT(reported, 300);
    EXPECT_GT(contacts, 100);
  }
}

TEST(WarmStartedGjk, HandsBackOverlappingCores) {
  auto a = Box({0.1f, 0.1f, 0.1f}, 0.01f), b = Box({0.1f, 0.1f, 0.1f}, 0.01f);
  WarmStartedGjk gjk;
  ContactCatcher caught;
  const btTransform poseA(btQuaternion(btVector3(0, 1, 0), 0.3f), btVector3(0.05f, 0.12f, 0));
  EXPECT_EQ(gjk.Query(*a, poseA, *b, btTransform::getIdentity(), 1, caught), WarmStartedGjk::Outcome::Unsettled);
  EXPECT_FALSE(caught.contact);
}

}  // namespace
