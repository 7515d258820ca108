// Which meshes are the outside of solids (their inner faces may be culled) and which are not.
#include "resources/ClosedSurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <glm/gtc/matrix_transform.hpp>

#include "resources/MeshPrimitives.h"

namespace {

using engine::Mesh;
using engine::MeshPrimitives;
using engine::Vector3;

// Checks which meshes IsClosedSurface accepts as the outside of solids. Each table row builds a
// mesh from primitives, often combined under a placement, and states the expected answer. The two
// helpers spoil a good mesh, by turning its triangles inside out or by opening a hole; they take
// it by value, so the shared box stays intact for other rows.
Mesh Reversed(Mesh mesh) {
  for (std::size_t i = 0; i < mesh.indices.size(); i += 3) std::swap(mesh.indices[i + 1], mesh.indices[i + 2]);
  return mesh;
}

// Erases three indices, one triangle, and leaves the vertices in place.
Mesh WithoutFirstTriangle(Mesh mesh) {
  mesh.indices.erase(mesh.indices.begin(), mesh.indices.begin() + 3);
  return mesh;
}

TEST(ClosedSurfaceTest, SolidsAreClosedAndOpenOrInsideOutSurfacesAreNot) {
  const Mesh box = MeshPrimitives::Box({1, 2, 3});
  const Mesh ball = MeshPrimitives::Sphere(0.5f);
  // Moves the ball to x from 2.5 to 3.5, clear of the box, which ends at 0.5; the next shift
  // leaves it at -0.2 to 0.8, cutting into the box.
  const glm::mat4 apart = glm::translate(glm::mat4(1.0f), Vector3(3, 0, 0));
  const glm::mat4 overlapping = glm::translate(glm::mat4(1.0f), Vector3(0.3f, 0, 0));
  const glm::mat4 mirrored = glm::scale(glm::mat4(1.0f), Vector3(-1, 1, 1));
  const struct {
    const char* name;
    std::function<Mesh()> make;
    bool closed;
  } rows[] = {
      // Every face has vertices of its own: the seams must be joined by place.
      {"box", [&] { return box; }, true},
      {"sphere, with its seam column and poles", [&] { return ball; }, true},
      {"cylinder", [] { return MeshPrimitives::Cylinder(0.4f, 1.0f); }, true},
      {"torus", [] { return MeshPrimitives::Torus(1.0f, 0.3f); }, true},
      {"capsule far from the origin, big",
       [] {
         // Near 1000 neighbouring floats are about 0.00006 apart, so joining by place has to cope
         // with coarser rounding here.
         return MeshPrimitives::Combine(
             {{MeshPrimitives::Capsule(40, 100), glm::translate(glm::mat4(1.0f), Vector3(1000, -500, 250))}});
       },
       true},
      {"separate parts",
       [&] {
         return MeshPrimitives::Combine({{box}, {ball, apart}});
       },
       true},
      {"overlapping parts",
       [&] {
         return MeshPrimitives::Combine({{box}, {ball, overlapping}});
       },
       true},
      {"a part mirrored by its placement",
       [&] {
         // The right-hand matrix applies first: the ball moves to x = 3, then is mirrored to -3.
         return MeshPrimitives::Combine({{box}, {ball, mirrored * apart}});
       },
       true},
      {"a plane", [] { return MeshPrimitives::Plane(1, 1); }, false},
      {"a box with a hole", [&] { return WithoutFirstTriangle(box); }, false},
      {"a closed part beside an open one",
       [&] {
         // One open part is enough to make the whole mesh open.
         return MeshPrimitives::Combine({{box}, {MeshPrimitives::Plane(1, 1), apart}});
       },
       false},
      {"an inside-out box", [&] { return Reversed(box); }, false},
      {"an empty mesh", [] { return Mesh{}; }, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(engine::IsClosedSurface(row.make()), row.closed);
  }
}

}  // namespace
