/*
 * Converts points between world, viewport and screen space, and builds the matrices that renderers
 * draw through. Cameras enter one shared list on activation and leave it on deactivation, and the
 * main camera is looked up there. The point conversions work out the perspective from the
 * transform, field of view and aspect without using the matrices, so a change to one path must be
 * matched in the other. The screen versions only scale by the screen size around the viewport
 * versions.
 */
#include "scene/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "core/Log.h"
#include "core/Screen.h"
#include "core/Transform.h"

namespace engine {
namespace {

// The list holds plain pointers and owns no camera; an entry stays until OnDeactivated erases it.
std::vector<Camera*>& Active() {
  static std::vector<Camera*> cameras;
  return cameras;
}

// A point on the camera plane itself has no projection; it is treated as just in front.
float SafeDepth(float z) {
  constexpr float tiny = 1e-6f;
  if (std::abs(z) >= tiny) return z;
  return z < 0 ? -tiny : tiny;
}

}  // namespace

Camera* Camera::Main() {
  for (Camera* c : Active())
    if (c->isMain_) return c;
  return nullptr;
}

// This is the live list, so activating or deactivating a camera while looping over it can
// invalidate the loop's iterators.
const std::vector<Camera*>& Camera::AllCameras() { return Active(); }

void Camera::OnActivated() { Active().push_back(this); }

void Camera::OnDeactivated() { std::erase(Active(), this); }

void Camera::SetFieldOfView(float degrees) { fieldOfView_ = std::clamp(degrees, 1.0f, 179.0f); }

void Camera::SetClipPlanes(float nearClip, float farClip) {
  // The comparisons are negated so that NaN, which fails both of them, is refused too.
  if (!(nearClip > 0) || !(farClip > nearClip)) {
    Log::Error("Camera clip planes refused: near must be above 0 and below far.");
    return;
  }
  nearClip_ = nearClip;
  farClip_ = farClip;
}

float Camera::Aspect() const { return static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height()); }

Matrix4 Camera::ViewMatrix() const {
  const Transform& t = GetTransform();
  // Flip(z) * R^-1 * T(-position): world to a right-handed eye space looking down -z.
  const Matrix4 flip = glm::scale(Matrix4(1.0f), Vector3(1, 1, -1));
  // The conjugate equals the inverse only while the rotation is a unit quaternion.
  return flip * glm::mat4_cast(glm::conjugate(t.Rotation())) * glm::translate(Matrix4(1.0f), -t.Position());
}

Matrix4 Camera::ProjectionMatrix() const { return ProjectionMatrix(nearClip_, farClip_); }

Matrix4 Camera::ProjectionMatrix(float nearClip, float farClip) const {
  return glm::perspective(glm::radians(fieldOfView_), Aspect(), nearClip, farClip);
}

// With a 90 degree field of view (tanHalf 1) and aspect 1, camera-space (1, 0.5, 2) gives ndc
// (0.5, 0.25) and so viewport (0.75, 0.625, 2).
Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  const Transform& t = GetTransform();
  const Vector3 c = glm::conjugate(t.Rotation()) * (world - t.Position());
  const float tanHalf = std::tan(glm::radians(fieldOfView_) * 0.5f);
  const float z = SafeDepth(c.z);
  // Normalised device coordinates -1..1, then shifted to 0..1 from the bottom left.
  const float ndcX = c.x / (z * tanHalf * Aspect());
  const float ndcY = c.y / (z * tanHalf);
  // The depth returned is the unadjusted one: its sign tells the caller that a point lies behind
  // the camera, where x and y come out mirrored.
  return {ndcX * 0.5f + 0.5f, ndcY * 0.5f + 0.5f, c.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  const Vector3 v = WorldToViewportPoint(world);
  return {v.x * static_cast<float>(Screen::Width()), v.y * static_cast<float>(Screen::Height()), v.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
  const Transform& t = GetTransform();
  const float tanHalf = std::tan(glm::radians(fieldOfView_) * 0.5f);
  const float ndcX = viewport.x * 2.0f - 1.0f;
  const float ndcY = viewport.y * 2.0f - 1.0f;
  const Vector3 c{ndcX * viewport.z * tanHalf * Aspect(), ndcY * viewport.z * tanHalf, viewport.z};
  return t.Position() + t.Rotation() * c;
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  return ViewportToWorldPoint(
      {screen.x / static_cast<float>(Screen::Width()), screen.y / static_cast<float>(Screen::Height()), screen.z});
}

Ray Camera::ViewportPointToRay(Vector2 viewport) const {
  const Vector3 origin = GetTransform().Position();
  // Distance 1 keeps this point apart from the origin, so the difference has a length to
  // normalise.
  const Vector3 through = ViewportToWorldPoint({viewport.x, viewport.y, 1.0f});
  return {origin, glm::normalize(through - origin)};
}

Ray Camera::ScreenPointToRay(Vector2 screen) const {
  return ViewportPointToRay(
      {screen.x / static_cast<float>(Screen::Width()), screen.y / static_cast<float>(Screen::Height())});
}

}  // namespace engine
