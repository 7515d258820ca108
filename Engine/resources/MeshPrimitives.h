#pragma once
// Meshes built from parameters: the shapes object recipes are made of, and a way to combine
// them into one mesh with per-part placement and colour.
//
// Every shape is centred on the origin with Y up. Sizes are full sizes (a box of size 1 spans
// -0.5..0.5); `height` of a capsule is tip to tip. Segment counts below the minimum a shape needs
// to be closed (3 around, 2 along) are raised to it.
#include <optional>
#include <vector>

#include "core/Math.h"
#include "resources/Mesh.h"

namespace engine {

// One piece of a combined mesh. The referenced mesh must outlive the Combine call only.
struct MeshPart {
  MeshPart(const Mesh& part, Matrix4 placement = Matrix4(1.0f), std::optional<Color> tint = std::nullopt)
      : mesh(&part), transform(placement), color(tint) {}
  const Mesh* mesh;
  Matrix4 transform;
  // Replaces the part's vertex colours; without it the part keeps its own (white if it has none).
  std::optional<Color> color;
};

class MeshPrimitives {
 public:
  static constexpr int MinAround = 3;
  static constexpr int MinAlong = 2;

  static Mesh Box(Vector3 size);
  // A square in the XZ plane facing +Y.
  static Mesh Plane(float width, float depth);
  static Mesh Sphere(float radius, int longitudeSegments = 24, int latitudeSegments = 16);
  // `ringsPerCap` rings from each pole to the equator.
  static Mesh Capsule(float radius, float height, int segments = 24, int ringsPerCap = 8);
  static Mesh Cylinder(float radius, float height, int segments = 24);
  static Mesh Cone(float radius, float height, int segments = 24);
  // Lies in the XZ plane around the Y axis.
  static Mesh Torus(float majorRadius, float minorRadius, int majorSegments = 32, int minorSegments = 16);
  // Revolves a profile of (radius, y) points around the Y axis. The surface faces to the left of
  // the direction of travel in the (radius, y) plane: run a profile downwards along an outer wall
  // to face outwards, upwards along an inner wall to face the axis. Normals are smooth; give
  // a point twice to make a sharp edge there. Points on the axis (radius 0) close the surface.
  static Mesh Lathe(const std::vector<Vector2>& profile, int segments = 32);

  // One mesh from several: positions and normals transformed, triangles flipped for mirroring
  // transforms. The result has vertex colours when any part has a colour.
  static Mesh Combine(const std::vector<MeshPart>& parts);

  // Translation × rotation × scale, for part placement.
  static Matrix4 Placement(Vector3 position, Quaternion rotation = IdentityRotation(),
                           Vector3 scale = Vector3(1, 1, 1));
};

}  // namespace engine
