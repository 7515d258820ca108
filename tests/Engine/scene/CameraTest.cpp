/*
 * Checks the camera's projection maths and the choice of the main camera. Cameras are put on scene
 * objects at known poses; world points are projected to viewport and screen, then compared with
 * hand-worked values, projected back, met by rays or recomputed from the matrices. Where a test
 * destroys a camera's object, it runs a step before it relies on the camera being gone.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "EngineFixture.h"
#include "core/SceneObject.h"
#include "core/Screen.h"
#include "scene/Camera.h"

namespace {

using namespace engine;

void ExpectNear(Vector3 a, Vector3 b, float tolerance = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

class Cameras : public quarvel::testing::EngineFixture {
 protected:
  // The camera is marked main and belongs to its scene object, so the returned reference is good
  // only until that object is destroyed.
  Camera& MakeCamera(Vector3 position, Quaternion rotation, float fov = 90.0f) {
    auto& object = SceneObject::Create("Main Camera");
    object.GetTransform().SetPositionAndRotation(position, rotation);
    auto& camera = object.AddComponent<Camera>();
    camera.SetMain(true);
    camera.SetFieldOfView(fov);
    return camera;
  }
};

TEST_F(Cameras, ViewportProjectionOfKnownPoints) {
  // 90 degrees vertically on a 100 x 200 screen: at distance 10 the view is 10 wide, 20 high.
  Screen::SetSize(100, 200);
  // The third viewport value is the distance in front of the camera. In "right quarter" the offset
  // is 2.5 of a width of 10, so 0.5 + 0.25 = 0.75. In "yawed camera" the view at distance 4 is 4
  // wide, and an offset of 1 to the right gives 0.75 again.
  const struct {
    const char* name;
    Vector3 cameraPosition;
    Quaternion cameraRotation;
    Vector3 world;
    Vector3 viewport;
  } cases[] = {
      {"centre", {0, 0, 0}, IdentityRotation(), {0, 0, 10}, {0.5f, 0.5f, 10}},
      {"top edge", {0, 0, 0}, IdentityRotation(), {0, 10, 10}, {0.5f, 1.0f, 10}},
      {"bottom left corner", {0, 0, 0}, IdentityRotation(), {-5, -10, 10}, {0, 0, 10}},
      {"right quarter", {0, 0, 0}, IdentityRotation(), {2.5f, 0, 10}, {0.75f, 0.5f, 10}},
      {"moved camera", {1, 2, 3}, IdentityRotation(), {1, 2, 13}, {0.5f, 0.5f, 10}},
      // Yawed 90 degrees the camera looks along +x, and its right is -z.
      {"yawed camera", {0, 0, 0}, EulerDegrees(0, 90, 0), {4, 0, -1}, {0.75f, 0.5f, 4}},
      // Pitched down 90 degrees it looks along -y, with +z at the top of the view.
      {"pitched camera", {0, 10, 0}, EulerDegrees(90, 0, 0), {0, 0, 5}, {0.5f, 0.75f, 10}},
      {"behind the camera", {0, 0, 0}, IdentityRotation(), {0, 0, -3}, {0.5f, 0.5f, -3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& camera = MakeCamera(c.cameraPosition, c.cameraRotation);
    ExpectNear(camera.WorldToViewportPoint(c.world), c.viewport);
    // Rounding errors grow with the scaling to pixels, hence the looser tolerance.
    ExpectNear(camera.WorldToScreenPoint(c.world), {c.viewport.x * 100, c.viewport.y * 200, c.viewport.z}, 1e-2f);
    if (c.viewport.z > 0) ExpectNear(camera.ViewportToWorldPoint(c.viewport), c.world, 1e-3f);
    // Each row removes its camera so that main cameras do not pile up across rows.
    SceneObject::Destroy(&camera.Owner());
    Step();
  }
}

TEST_F(Cameras, RaysThroughAProjectedPointPassThroughIt) {
  auto& camera = MakeCamera({3, 8, -12}, EulerDegrees(30, -10, 0), 50.0f);
  for (Vector3 world : {Vector3(0, 0, 0), Vector3(2, 1, 3), Vector3(-4, 2, 1)}) {
    const Vector3 screen = camera.WorldToScreenPoint(world);
    const Ray ray = camera.ScreenPointToRay({screen.x, screen.y});
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    // With a unit direction this is the distance along the ray to the point nearest the target,
    // which must be the target itself.
    const float along = glm::dot(world - ray.origin, ray.direction);
    ExpectNear(ray.GetPoint(along), world, 1e-3f);
  }
}

TEST_F(Cameras, ViewAndProjectionMatricesAgreeWithTheViewportProjection) {
  auto& camera = MakeCamera({1, 5, -7}, EulerDegrees(20, 15, 0), 60.0f);
  const Vector3 world{0.5f, 1.0f, 2.0f};
  const Vector4 clip = camera.ProjectionMatrix() * camera.ViewMatrix() * Vector4(world, 1.0f);
  const Vector3 viewport = camera.WorldToViewportPoint(world);
  // Dividing by w gives a range of -1 to 1, which is mapped to 0 to 1: 0.5 becomes 0.75.
  EXPECT_NEAR(clip.x / clip.w * 0.5f + 0.5f, viewport.x, 1e-4f);
  EXPECT_NEAR(clip.y / clip.w * 0.5f + 0.5f, viewport.y, 1e-4f);
  EXPECT_NEAR(clip.w, viewport.z, 1e-4f);
}

TEST_F(Cameras, MainIsTheFirstActiveCameraMarkedMain) {
  EXPECT_EQ(Camera::Main(), nullptr);
  auto& plain = SceneObject::Create("plain").AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(), nullptr);
  auto& first = MakeCamera({0, 0, 0}, IdentityRotation());
  auto& second = MakeCamera({0, 0, 0}, IdentityRotation());
  EXPECT_EQ(Camera::Main(), &first);
  first.SetEnabled(false);
  EXPECT_EQ(Camera::Main(), &second);
  // Switching off the owning object rules a camera out just as disabling the component does.
  second.Owner().SetActive(false);
  EXPECT_EQ(Camera::Main(), nullptr);
  first.SetEnabled(true);
  EXPECT_EQ(Camera::Main(), &first);
  SceneObject::Destroy(&first.Owner());
  Step();
  EXPECT_EQ(Camera::Main(), nullptr);
  // The oldest camera still alive was passed over until now because it was not marked.
  plain.SetMain(true);
  EXPECT_EQ(Camera::Main(), &plain);
}

TEST_F(Cameras, BadClipPlanesAreRefused) {
  auto& camera = MakeCamera({0, 0, 0}, IdentityRotation());
  camera.SetClipPlanes(0.0f, 10.0f);
  camera.SetClipPlanes(5.0f, 2.0f);
  // Both calls, one with a zero near plane and one with far below near, leave the previous planes
  // untouched and log one error each.
  EXPECT_FLOAT_EQ(camera.NearClipPlane(), 0.3f);
  EXPECT_FLOAT_EQ(camera.FarClipPlane(), 1000.0f);
  EXPECT_EQ(log().Lines(LogLevel::Error).size(), 2u);
}

}  // namespace
