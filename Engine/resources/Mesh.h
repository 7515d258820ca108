#pragma once
// A triangle mesh in memory: the CPU side only, so physics (convex hulls), tools and tests use
// the same data the renderer uploads. Nothing here touches a graphics API.
//
// Triangles wind counter-clockwise seen from outside; normals point outwards. `colors` is either
// empty (the renderer's colour alone tints the mesh) or holds one colour per vertex, multiplied
// with that colour.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Math.h"

namespace engine {

// An axis-aligned box.
struct Bounds {
  Vector3 min{0, 0, 0};
  Vector3 max{0, 0, 0};

  Vector3 Center() const { return (min + max) * 0.5f; }
  Vector3 Size() const { return max - min; }
  Vector3 Extents() const { return (max - min) * 0.5f; }
  bool Contains(Vector3 point) const;
  // The smallest box holding this one and the point.
  void Encapsulate(Vector3 point);
};

struct Mesh {
  std::string name;
  std::vector<Vector3> positions;
  std::vector<Vector3> normals;        // one per vertex, unit length
  std::vector<Vector2> uvs;            // one per vertex
  std::vector<Color> colors;           // empty, or one per vertex
  std::vector<std::uint32_t> indices;  // three per triangle
  Bounds bounds;

  std::size_t VertexCount() const { return positions.size(); }
  std::size_t TriangleCount() const { return indices.size() / 3; }
  bool HasColors() const { return !colors.empty(); }

  void RecalculateBounds();
  // Smooth normals: each vertex gets the area-weighted sum of the faces that use it.
  void RecalculateNormals();
  // Empty string when the arrays agree (counts, index range, whole triangles); otherwise what is
  // wrong, for the log of whoever built the mesh.
  std::string Validate() const;
};

}  // namespace engine
