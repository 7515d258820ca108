// Volumes of convex hulls, which decide whether an object's parts collide as one hull.
#include "physics/HullSimplifier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace engine {
namespace {

std::vector<Vector3> Box(Vector3 size) {
  std::vector<Vector3> corners;
  for (int i = 0; i < 8; ++i)
    corners.emplace_back((i & 1 ? 0.5f : -0.5f) * size.x, (i & 2 ? 0.5f : -0.5f) * size.y,
                         (i & 4 ? 0.5f : -0.5f) * size.z);
  return corners;
}

// A mesh's vertices: rings of a sphere, every ring point twice, as flat-shaded faces repeat them.
std::vector<Vector3> Sphere(float radius, int rings, int segments) {
  std::vector<Vector3> points;
  for (int r = 0; r <= rings; ++r) {
    const float polar = std::numbers::pi_v<float> * static_cast<float>(r) / static_cast<float>(rings);
    for (int s = 0; s < segments; ++s) {
      const float azimuth = 2 * std::numbers::pi_v<float> * static_cast<float>(s) / static_cast<float>(segments);
      const Vector3 p{radius * std::sin(polar) * std::cos(azimuth), radius * std::cos(polar),
                      radius * std::sin(polar) * std::sin(azimuth)};
      points.push_back(p);
      points.push_back(p);
    }
  }
  return points;
}

TEST(HullVolume, OfPointClouds) {
  std::vector<Vector3> boxWithInside = Box({2, 1, 3});
  boxWithInside.insert(boxWithInside.end(), {{0, 0, 0}, {0.5f, 0.2f, -1}, {0.9f, 0.4f, 1.4f}});
  boxWithInside.push_back(boxWithInside.front());
  const std::vector<Vector3> square{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, {0.5f, 0, 0.5f}};
  const float ball = 4.0f / 3 * std::numbers::pi_v<float> * 0.125f;
  const struct {
    const char* name;
    std::vector<Vector3> points;
    float volume;
    float tolerance;
  } cases[] = {
      {"a box", Box({2, 1, 3}), 6, 1e-5f},
      {"a box with points inside and a repeated corner", boxWithInside, 6, 1e-5f},
      {"a corner tetrahedron", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 1.0f / 6, 1e-6f},
      // The hull of the rings lies inside the ball, close to it.
      {"a sphere's mesh", Sphere(0.5f, 24, 32), ball, 0.02f * ball},
      {"flat points", square, 0, 1e-7f},
      {"three points", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(HullVolume(c.points), c.volume, c.tolerance);
  }
  EXPECT_LT(HullVolume(Sphere(0.5f, 24, 32)), ball);
}

}  // namespace
}  // namespace engine
