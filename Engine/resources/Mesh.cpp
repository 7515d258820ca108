/*
 * Derives a mesh's box and vertex normals from its positions and triangles, and checks that its
 * arrays agree. Neither result follows later edits, so both must be recalculated after positions
 * change. Validate stops at the first mismatch and looks at counts and index values only, so stale
 * normals pass.
 */
#include "resources/Mesh.h"

#include <fmt/format.h>

#include <glm/geometric.hpp>

namespace engine {

bool Bounds::Contains(Vector3 point) const {
  return point.x >= min.x && point.y >= min.y && point.z >= min.z && point.x <= max.x && point.y <= max.y &&
         point.z <= max.z;
}

void Bounds::Encapsulate(Vector3 point) {
  min = glm::min(min, point);
  max = glm::max(max, point);
}

void Mesh::RecalculateBounds() {
  if (positions.empty()) {
    bounds = {};
    return;
  }
  // Starting from a real vertex keeps the origin out of the box: points at x 2 and 5 give 2..5,
  // not 0..5.
  bounds.min = bounds.max = positions.front();
  for (const Vector3& p : positions) bounds.Encapsulate(p);
}

void Mesh::RecalculateNormals() {
  normals.assign(positions.size(), Vector3(0, 0, 0));
  // Comparing i + 2 keeps the unsigned arithmetic from wrapping on an empty list; of 7 indices the
  // last is ignored.
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    const std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
    if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
    // The cross product's length is twice the triangle's area, which gives the weighting.
    const Vector3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (Vector3& n : normals) {
    const float length = glm::length(n);
    // A vertex without triangles, or whose faces cancel out, has no direction to normalise and
    // points up instead.
    n = length > 1e-12f ? n / length : Vector3(0, 1, 0);
  }
}

std::string Mesh::Validate() const {
  const std::size_t count = positions.size();
  if (normals.size() != count) return fmt::format("mesh '{}': {} normals for {} vertices", name, normals.size(), count);
  if (uvs.size() != count) return fmt::format("mesh '{}': {} uvs for {} vertices", name, uvs.size(), count);
  if (!colors.empty() && colors.size() != count)
    return fmt::format("mesh '{}': {} colours for {} vertices", name, colors.size(), count);
  if (indices.size() % 3 != 0)
    return fmt::format("mesh '{}': {} indices is not a whole number of triangles", name, indices.size());
  for (std::size_t i = 0; i < indices.size(); ++i)
    if (indices[i] >= count)
      return fmt::format("mesh '{}': index {} at {} is past the {} vertices", name, indices[i], i, count);
  return {};
}

}  // namespace engine
