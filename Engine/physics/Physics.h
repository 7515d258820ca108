#pragma once
// Static queries of the installed physics world.
#include <limits>
#include <optional>

#include "core/Camera.h"
#include "core/Math.h"
#include "physics/PhysicsWorld.h"

namespace engine {

class Physics {
 public:
  static constexpr float Infinity = std::numeric_limits<float>::infinity();

  // The first body along the ray within maxDistance; none without a world, for a zero
  // direction or a distance that is not above 0.
  static std::optional<RaycastHit> Raycast(Vector3 origin, Vector3 direction, float maxDistance = Infinity);
  static std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = Infinity);
  // Through a screen point (pixels from the bottom left) of the main camera, or of the given
  // camera, between its near and far planes; none without a camera. With a tolerance (a share of
  // the screen height), a ray that meets no rigid body takes one it passes that close to on
  // screen (PhysicsWorld::Raycast's spread).
  static std::optional<RaycastHit> RaycastFromScreen(Vector2 screenPoint, const Camera* camera = nullptr,
                                                     float tolerance = 0);

  // The installed world's gravity (the default when none is installed).
  static Vector3 Gravity();
  static void SetGravity(Vector3 gravity);
};

}  // namespace engine
