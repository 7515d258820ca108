/*
 * Checks picking: rays given in world space, rays through a screen point, and presses that turn
 * such a ray into OnPress calls. Most screen tests project a known world position to pixels with
 * the camera, then send those pixels back through RaycastFromScreen or PressWorldAt and expect the
 * same object. Both of these use the main camera unless one is passed, so a camera must be made
 * and marked first.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "core/Screen.h"
#include "physics/Physics.h"
#include "physics/WorldPress.h"
#include "scene/Camera.h"

namespace {

using namespace engine;
using quarvel::testing::ContactRecorder;
using quarvel::testing::TestShape;

class Raycasts : public quarvel::testing::PhysicsFixture {
 protected:
  // From 12 up and pitched 75 degrees down, the view's centre line meets the floor about 12 *
  // tan(15°) = 3.2 further along z, near the middle of the bowl.
  Camera& MakeCamera() {
    auto& o = SceneObject::Create("Main Camera");
    // High above the bowl and a little in front of it, looking down into it.
    o.GetTransform().SetPositionAndRotation({0, 12, -3}, EulerDegrees(75, 0, 0));
    auto& camera = o.AddComponent<Camera>();
    camera.SetMain(true);
    camera.SetFieldOfView(50);
    return camera;
  }
};

// No frame runs between building the scene and casting, so the rays must see bodies that were only
// just made. The box is 0.3 high at y = 2, which puts its top at 2.15, and a ray from y = 10 needs
// 7.85 to reach it, more than the 5 of the short case.
TEST_P(Raycasts, ReportTheFirstBodyWithPointNormalAndDistance) {
  MakeBowl();
  RigidBody& body = MakeBody("body", TestShape::Box, {1, 2, 0});
  body.SetKinematic(true);
  const struct {
    const char* name;
    Vector3 origin, direction;
    float maxDistance;
    const char* object;  // null: no hit
    Vector3 point, normal;
  } cases[] = {
      {"down onto the box", {1, 10, 0}, {0, -1, 0}, Physics::Infinity, "body", {1, 2.15f, 0}, {0, 1, 0}},
      {"beside it onto the floor", {-1, 10, 0}, {0, -2, 0}, Physics::Infinity, "Floor", {-1, 0, 0}, {0, 1, 0}},
      {"sideways into a wall", {0, 1, 0}, {1, 0, 0}, 100, "East", {3, 1, 0}, {-1, 0, 0}},
      {"too short", {1, 10, 0}, {0, -1, 0}, 5, nullptr, {}, {}},
      {"up into the sky", {0, 1, 0}, {0, 1, 0}, Physics::Infinity, nullptr, {}, {}},
      {"no direction", {0, 1, 0}, {0, 0, 0}, Physics::Infinity, nullptr, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto hit = Physics::Raycast(c.origin, c.direction, c.maxDistance);
    if (!c.object) {
      EXPECT_FALSE(hit);
      continue;
    }
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->Name(), c.object);
    EXPECT_NEAR(glm::distance(hit->point, c.point), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::distance(hit->normal, c.normal), 0.0f, 1e-3f);
    // Distance is in world units whatever the direction's length: the ray with direction (0, -2,
    // 0) must report 10, not 5.
    EXPECT_NEAR(hit->distance, glm::distance(c.origin, c.point), 1e-3f);
    // The bowl's parts have colliders but no rigid body, so a hit on them leaves this pointer
    // null.
    EXPECT_EQ(hit->rigidBody != nullptr, hit->object == &body.Owner());
  }
}

TEST_P(Raycasts, ARayThroughAnObjectsScreenPointHitsIt) {
  MakeBowl();
  Camera& camera = MakeCamera();
  std::vector<RigidBody*> bodies;
  const TestShape shapes[] = {TestShape::Box,      TestShape::Sphere, TestShape::Capsule,
                              TestShape::Cylinder, TestShape::Hull,   TestShape::Compound};
  // The bodies stand on a diagonal, one unit between neighbours, so that none hides another from
  // the camera.
  for (int i = 0; i < 6; ++i)
    bodies.push_back(&MakeBody("o" + std::to_string(i), shapes[i], {-2.0f + 0.8f * i, 0.5f, 1.5f - 0.6f * i}));
  StepFor(3.0);
  for (RigidBody* b : bodies) {
    SCOPED_TRACE(b->Owner().Name());
    const Vector3 screen = camera.WorldToScreenPoint(b->GetTransform().Position());
    auto hit = Physics::RaycastFromScreen({screen.x, screen.y});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, &b->Owner());
  }
}

TEST_P(Raycasts, APressReachesEveryComponentOfTheBodysObject) {
  MakeBowl();
  Camera& camera = MakeCamera();
  // The cup's handle is a child collider: a press on it goes to the cup.
  RigidBody& cup = MakeBody("cup", TestShape::Compound, {0, 0.2f, 0});
  cup.SetKinematic(true);
  auto& log1 = cup.Owner().AddComponent<ContactRecorder>();
  auto& log2 = cup.Owner().AddComponent<ContactRecorder>();
  SceneObject& handle = *cup.Owner().Find("Handle");
  auto& handleLog = handle.AddComponent<ContactRecorder>();
  Step();
  const Vector3 screen = camera.WorldToScreenPoint(handle.GetTransform().Position());
  auto hit = Physics::RaycastFromScreen({screen.x, screen.y});
  ASSERT_TRUE(hit);
  // The hit keeps both ends apart: the collider is the handle's own, while the press below goes to
  // the object that holds the rigid body.
  EXPECT_EQ(hit->collider->Owner().Name(), "Handle");

  EXPECT_EQ(PressWorldAt({screen.x, screen.y}), &cup.Owner());
  EXPECT_EQ(log1.presses, 1);
  EXPECT_EQ(log2.presses, 1);
  EXPECT_EQ(handleLog.presses, 0);
  // A disabled component hears nothing; a press on the empty sky reaches nothing.
  log2.SetEnabled(false);
  PressWorldAt({screen.x, screen.y});
  EXPECT_EQ(log1.presses, 2);
  EXPECT_EQ(log2.presses, 1);
  // The same pixel now looks upward from a height of 12, well above the walls, so the ray has
  // nothing to meet.
  camera.GetTransform().SetRotation(EulerDegrees(-30, 0, 0));
  EXPECT_EQ(PressWorldAt({screen.x, screen.y}), nullptr);
  EXPECT_EQ(log1.presses, 2);
}

TEST_P(Raycasts, APressJustBesideAThinObjectTakesItOneOnEmptyFloorTakesNothing) {
  SceneObject& floor = *MakeBowl().Find("Floor");
  Camera& camera = MakeCamera();
  // A spoon's handle lying on the floor: 3 cm wide, a few pixels on screen.
  auto& spoon = SceneObject::Create("spoon");
  spoon.GetTransform().SetPosition({0, 0.01f, 0});
  spoon.AddComponent<BoxCollider>().SetSize({0.8f, 0.02f, 0.03f});
  spoon.AddComponent<RigidBody>().SetKinematic(true);
  auto& log = spoon.AddComponent<ContactRecorder>();
  Step();
  const auto onScreen = [&](Vector3 p) {
    const Vector3 s = camera.WorldToScreenPoint(p);
    return Vector2(s.x, s.y);
  };
  // Straight out from the handle's long edge, on screen.
  const Vector2 edge = onScreen({0.2f, 0.02f, 0.015f});
  // Made one unit long, so multiplying it by a number moves the point by that many pixels; -1
  // steps back onto the handle.
  const Vector2 outward = glm::normalize(onScreen({0.2f, 0.02f, 0.2f}) - edge);
  const struct {
    const char* name;
    float pixels;  // beyond the edge
    bool taken;
  } cases[] = {{"on the handle", -1, true},
               {"3 pixels beside it", 3, true},
               {"6 pixels beside it", 6, true},
               {"on the floor 40 pixels away", 40, false}};
  int presses = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Vector2 point = edge + outward * c.pixels;
    if (c.pixels > 0) {
      // Really beside it: the ray itself meets the floor.
      auto ray = Physics::RaycastFromScreen(point);
      ASSERT_TRUE(ray);
      EXPECT_EQ(ray->object, &floor);
    }
    // The far press still returns the floor it hit, not null. What it must not do is count as a
    // press on the spoon.
    EXPECT_EQ(PressWorldAt(point), c.taken ? &spoon : &floor);
    // The running total goes 1, 2, 3 and stays at 3, so a press delivered twice or to the wrong
    // object shows up in its own case.
    presses += c.taken;
    EXPECT_EQ(log.presses, presses);
  }
}

// The bowl is there so that a null result can't come from an empty world. A camera that isn't main
// is ignored by default but works when passed, here through the screen's centre.
TEST_P(Raycasts, PressesNeedAMainCamera) {
  MakeBowl();
  EXPECT_EQ(PressWorldAt({100, 100}), nullptr);
  Camera& camera = MakeCamera();
  camera.SetMain(false);
  EXPECT_FALSE(Physics::RaycastFromScreen({100, 100}));
  EXPECT_TRUE(Physics::RaycastFromScreen({Screen::Width() / 2.0f, Screen::Height() / 2.0f}, &camera));
}

INSTANTIATE_TEST_SUITE_P(Backends, Raycasts, quarvel::testing::PhysicsBackends, quarvel::testing::BackendName);

}  // namespace
