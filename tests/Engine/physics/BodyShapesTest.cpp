// The shapes the world builds bodies from: their bounding boxes and support points against the
// points themselves, in many poses. A box that is too small loses contacts (objects sink into
// each other); a wrong support point puts contacts in the wrong place.
#include "physics/internal/BodyShapes.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using namespace engine;

constexpr btScalar Tolerance = 1e-5f;

// count random points in a lumpy box, prepared as the world prepares a kind's hull.
void FillHull(PlanedHullShape& hull, int count, std::mt19937& random) {
  std::uniform_real_distribution<btScalar> unit(-1, 1);
  for (int i = 0; i < count; ++i)
    hull.addPoint({0.3f * unit(random), 0.12f * unit(random), 0.2f * unit(random)}, false);
  hull.recalcLocalAabb();
  hull.setMargin(0.01f);
  hull.Prepare();
}

btTransform RandomPose(std::mt19937& random) {
  std::uniform_real_distribution<btScalar> unit(-1, 1);
  btQuaternion rotation(unit(random), unit(random), unit(random), unit(random));
  rotation.normalize();
  return btTransform(rotation, btVector3(3 * unit(random), 3 * unit(random), 3 * unit(random)));
}

// The box around the points in that pose, grown by the margin and the contact threshold.
void PointBox(const PlanedHullShape& hull, const btTransform& pose, btVector3& lo, btVector3& hi) {
  lo = hi = pose * hull.getScaledPoint(0);
  for (int i = 1; i < hull.getNumPoints(); ++i) {
    lo.setMin(pose * hull.getScaledPoint(i));
    hi.setMax(pose * hull.getScaledPoint(i));
  }
  const btScalar grown = hull.getMargin() + gContactBreakingThreshold;
  lo -= btVector3(grown, grown, grown);
  hi += btVector3(grown, grown, grown);
}

TEST(PlanedHullShapes, BoundByTheirRotatedPointsAndNoMoreThanBulletsBoxWithTheThreshold) {
  std::mt19937 random(3);
  // Point counts below, at and between whole groups of four.
  for (int count : {4, 7, 8, 13, 24}) {
    SCOPED_TRACE(count);
    PlanedHullShape hull;
    FillHull(hull, count, random);
    for (int trial = 0; trial < 200; ++trial) {
      const btTransform pose = RandomPose(random);
      btVector3 lo, hi, wantLo, wantHi, bulletLo, bulletHi;
      hull.getAabb(pose, lo, hi);
      PointBox(hull, pose, wantLo, wantHi);
      hull.btConvexHullShape::getAabb(pose, bulletLo, bulletHi);
      bulletLo -= btVector3(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
      bulletHi += btVector3(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
      for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(lo[axis], wantLo[axis], Tolerance);
        EXPECT_NEAR(hi[axis], wantHi[axis], Tolerance);
        EXPECT_GE(lo[axis], bulletLo[axis] - Tolerance);
        EXPECT_LE(hi[axis], bulletHi[axis] + Tolerance);
      }
    }
  }
}

TEST(PlanedHullShapes, SupportPointIsTheFarthestPointInEveryDirection) {
  std::mt19937 random(5);
  std::uniform_real_distribution<btScalar> unit(-1, 1);
  for (int count : {4, 7, 8, 13, 24}) {
    SCOPED_TRACE(count);
    PlanedHullShape hull;
    FillHull(hull, count, random);
    std::vector<btVector3> directions = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    // Towards the first point: the padding lanes hold copies of it.
    directions.push_back(hull.getScaledPoint(0));
    for (int i = 0; i < 300; ++i) directions.emplace_back(unit(random), unit(random), unit(random));
    for (const btVector3& d : directions) {
      btScalar farthest = hull.getScaledPoint(0).dot(d);
      for (int i = 1; i < hull.getNumPoints(); ++i) farthest = std::max(farthest, hull.getScaledPoint(i).dot(d));
      const btVector3 support = hull.localGetSupportingVertexWithoutMargin(d);
      EXPECT_NEAR(support.dot(d), farthest, Tolerance);
      bool isAPoint = false;
      for (int i = 0; i < hull.getNumPoints(); ++i) isAPoint |= support == hull.getScaledPoint(i);
      EXPECT_TRUE(isAPoint);
      // The margin lies along the direction, as Bullet's own hull puts it.
      EXPECT_NEAR(hull.localGetSupportingVertex(d).dot(d.normalized()), farthest / d.length() + hull.getMargin(),
                  Tolerance);
    }
  }
}

TEST(FittedCompoundShapes, BoundByTheirChildrenInTheirPoses) {
  std::mt19937 random(9);
  PlanedHullShape hull;
  FillHull(hull, 13, random);
  btBoxShape box(btVector3(0.05f, 0.2f, 0.05f));
  FittedCompoundShape compound(false);
  const btTransform hullPose(btQuaternion(btVector3(0, 0, 1), 0.4f), btVector3(0.2f, 0, 0));
  const btTransform boxPose(btQuaternion::getIdentity(), btVector3(-0.25f, 0.1f, 0));
  compound.addChildShape(hullPose, &hull);
  compound.addChildShape(boxPose, &box);
  for (int trial = 0; trial < 200; ++trial) {
    const btTransform pose = RandomPose(random);
    btVector3 lo, hi, hullLo, hullHi, boxLo, boxHi;
    compound.getAabb(pose, lo, hi);
    hull.getAabb(pose * hullPose, hullLo, hullHi);
    box.getAabb(pose * boxPose, boxLo, boxHi);
    hullLo.setMin(boxLo);
    hullHi.setMax(boxHi);
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR(lo[axis], hullLo[axis], Tolerance);
      EXPECT_NEAR(hi[axis], hullHi[axis], Tolerance);
    }
  }
}

}  // namespace
