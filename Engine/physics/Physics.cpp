#include "physics/Physics.h"

#include <cmath>

#include "core/Log.h"
#include "core/Transform.h"

namespace engine {

std::optional<RaycastHit> Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance) {
  PhysicsWorld* world = PhysicsWorld::Current();
  return world ? world->Raycast(origin, direction, maxDistance) : std::nullopt;
}

std::optional<RaycastHit> Physics::Raycast(const Ray& ray, float maxDistance) {
  return Raycast(ray.origin, ray.direction, maxDistance);
}

std::optional<RaycastHit> Physics::RaycastFromScreen(Vector2 screenPoint, const Camera* camera, float tolerance) {
  if (!camera) camera = Camera::Main();
  if (!camera) return std::nullopt;
  const Ray ray = camera->ScreenPointToRay(screenPoint);
  // Only what lies between the near and far planes is in view: the ray starts on the near plane.
  const Vector3 forward = camera->GetTransform().Forward();
  const float cosine = glm::dot(ray.direction, forward);
  if (!(cosine > 0)) return std::nullopt;
  const float skipped = camera->NearClipPlane() / cosine;
  PhysicsWorld* world = PhysicsWorld::Current();
  if (!world) return std::nullopt;
  // A share of the screen height, as world units per unit of distance from the camera.
  const float spread = tolerance * 2 * std::tan(glm::radians(camera->FieldOfView()) * 0.5f);
  auto hit = world->Raycast(ray.GetPoint(skipped), ray.direction,
                            (camera->FarClipPlane() - camera->NearClipPlane()) / cosine, spread);
  if (hit) hit->distance += skipped;
  return hit;
}

Vector3 Physics::Gravity() {
  PhysicsWorld* world = PhysicsWorld::Current();
  return world ? world->Gravity() : PhysicsSettings{}.gravity;
}

void Physics::SetGravity(Vector3 gravity) {
  if (PhysicsWorld* world = PhysicsWorld::Current()) {
    world->SetGravity(gravity);
    return;
  }
  Log::Warning("Gravity not set: no physics world is installed.");
}

}  // namespace engine
