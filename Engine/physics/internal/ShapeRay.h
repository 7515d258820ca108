#pragma once
// Exact ray tests against the convex shapes bodies are made of, in closed form: far cheaper than
// Bullet's iterative convex cast, which a press would otherwise run on every body its ray
// crosses. Included by the physics sources only.
#include <btBulletDynamicsCommon.h>

#include "physics/internal/BodyShapes.h"

namespace engine {

enum class ShapeRayResult { Miss, Hit, Unsupported };

struct ShapeRayHit {
  btScalar fraction = 1;      // along the ray, 0..1
  btVector3 normal{0, 0, 0};  // in the frame the ray was given in
  int child = -1;             // the compound child hit, or -1
};

// The ray from → to (in the shape's frame) against the shape with its margin, its outline grown
// by grow (0: the shape itself). Unsupported for a shape without a closed form here (the caller
// falls back to Bullet's own test).
ShapeRayResult RayTestShape(const btCollisionShape& shape, const btVector3& from, const btVector3& to, btScalar grow,
                            ShapeRayHit& hit);

}  // namespace engine
