#include "resources/ClosedSurface.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>
#include <vector>

#include <glm/geometric.hpp>

namespace engine {
namespace {

// One id per place: vertices closer than a ten-thousandth of the mesh's size are one place, which
// joins the copies of a vertex that seams (uv, hard edges, a ring's first and last column) make,
// however their positions were computed. Each place is found by looking in its grid cell and the
// cells around it, so two copies on either side of a cell boundary still meet.
std::vector<std::uint32_t> PlaceIds(const Mesh& mesh) {
  Bounds bounds{mesh.positions.front(), mesh.positions.front()};
  for (const Vector3& p : mesh.positions) bounds.Encapsulate(p);
  const Vector3 size = bounds.Size();
  const float cell = std::max({size.x, size.y, size.z, 1e-3f}) * 1e-4f;
  struct KeyHash {
    std::size_t operator()(const glm::i64vec3& k) const {
      return std::hash<std::int64_t>()((k.x * 73856093) ^ (k.y * 19349663) ^ (k.z * 83492791));
    }
  };
  std::unordered_map<glm::i64vec3, std::uint32_t, KeyHash> cells;  // first place in each cell
  std::vector<Vector3> places;
  std::vector<std::uint32_t> placeOf(mesh.positions.size());
  for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
    const Vector3 p = mesh.positions[i];
    const Vector3 scaled = (p - bounds.min) / cell;
    const glm::i64vec3 key(std::llround(scaled.x), std::llround(scaled.y), std::llround(scaled.z));
    std::optional<std::uint32_t> found;
    for (int dx = -1; dx <= 1 && !found; ++dx)
      for (int dy = -1; dy <= 1 && !found; ++dy)
        for (int dz = -1; dz <= 1 && !found; ++dz) {
          const auto it = cells.find(key + glm::i64vec3(dx, dy, dz));
          if (it != cells.end() && glm::length(places[it->second] - p) <= cell) found = it->second;
        }
    if (!found) {
      found = static_cast<std::uint32_t>(places.size());
      places.push_back(p);
      cells.try_emplace(key, *found);
    }
    placeOf[i] = *found;
  }
  return placeOf;
}

}  // namespace

bool IsClosedSurface(const Mesh& mesh) {
  if (mesh.indices.size() < 12 || mesh.indices.size() % 3 != 0) return false;
  for (std::uint32_t index : mesh.indices)
    if (index >= mesh.positions.size()) return false;
  const std::vector<std::uint32_t> place = PlaceIds(mesh);
  // Crossings of each edge from its lower place id to its higher, minus those the other way.
  std::unordered_map<std::uint64_t, int> balance;
  double volume = 0;
  for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
    const std::uint32_t corners[3] = {place[mesh.indices[i]], place[mesh.indices[i + 1]], place[mesh.indices[i + 2]]};
    if (corners[0] == corners[1] || corners[1] == corners[2] || corners[2] == corners[0]) continue;
    for (int e = 0; e < 3; ++e) {
      const std::uint32_t from = corners[e], to = corners[(e + 1) % 3];
      const std::uint64_t key = (std::uint64_t(std::min(from, to)) << 32) | std::max(from, to);
      balance[key] += from < to ? 1 : -1;
    }
    const Vector3 a = mesh.positions[mesh.indices[i]], b = mesh.positions[mesh.indices[i + 1]],
                  c = mesh.positions[mesh.indices[i + 2]];
    volume += glm::dot(a, glm::cross(b, c));
  }
  for (const auto& [edge, count] : balance)
    if (count != 0) return false;
  return volume > 0;
}

}  // namespace engine
