#include "resources/MeshPrimitives.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {
namespace {

constexpr float Pi = std::numbers::pi_v<float>;

// A point of a revolved profile: where it is and which way the surface faces there, both in the
// (radius, y) half plane; v is the texture coordinate along the profile.
struct ProfilePoint {
  Vector2 point;
  Vector2 normal;
  float v = 0;
};

// Sweeps the profile once around the Y axis; ring j=segments repeats j=0 so that the texture
// seam has its own vertices. With position(θ) = (r sin θ, y, r cos θ) and the profile running
// "down" an outer wall, (later_j, later_j+1, earlier_j+1) and (later_j, earlier_j+1, earlier_j)
// wind counter-clockwise seen from outside; on the axis one of the two is degenerate and dropped.
Mesh Revolve(const std::vector<ProfilePoint>& profile, int segments) {
  segments = std::max(segments, MeshPrimitives::MinAround);
  Mesh mesh;
  const std::size_t rings = profile.size();
  const std::size_t stride = static_cast<std::size_t>(segments) + 1;
  mesh.positions.reserve(rings * stride);
  mesh.normals.reserve(rings * stride);
  mesh.uvs.reserve(rings * stride);
  for (const ProfilePoint& p : profile) {
    for (int j = 0; j <= segments; ++j) {
      const float u = static_cast<float>(j) / static_cast<float>(segments);
      const float theta = u * 2.0f * Pi;
      const float s = std::sin(theta), c = std::cos(theta);
      mesh.positions.emplace_back(p.point.x * s, p.point.y, p.point.x * c);
      mesh.normals.push_back(glm::normalize(Vector3(p.normal.x * s, p.normal.y, p.normal.x * c)));
      mesh.uvs.emplace_back(u, p.v);
    }
  }
  constexpr float OnAxis = 1e-6f;
  for (std::size_t i = 0; i + 1 < rings; ++i) {
    const ProfilePoint& earlier = profile[i];
    const ProfilePoint& later = profile[i + 1];
    if (glm::length(later.point - earlier.point) < OnAxis) continue;  // a sharp edge, not a band
    const bool earlierOnAxis = std::abs(earlier.point.x) < OnAxis;
    const bool laterOnAxis = std::abs(later.point.x) < OnAxis;
    for (int j = 0; j < segments; ++j) {
      const auto e0 = static_cast<std::uint32_t>(i * stride + j), e1 = e0 + 1;
      const auto l0 = static_cast<std::uint32_t>((i + 1) * stride + j), l1 = l0 + 1;
      if (!laterOnAxis) mesh.indices.insert(mesh.indices.end(), {l0, l1, e1});
      if (!earlierOnAxis) mesh.indices.insert(mesh.indices.end(), {l0, e1, e0});
    }
  }
  mesh.RecalculateBounds();
  return mesh;
}

// A profile point on a circle of the (radius, y) plane, facing away from its centre.
ProfilePoint OnCircle(Vector2 centre, float radius, float angle, float v) {
  const Vector2 normal(std::cos(angle), std::sin(angle));
  return {centre + normal * radius, normal, v};
}

// Texture v along a profile by its length, 0 at the start and 1 at the end.
void AssignV(std::vector<ProfilePoint>& profile) {
  float total = 0;
  std::vector<float> at(profile.size(), 0.0f);
  for (std::size_t i = 1; i < profile.size(); ++i) {
    total += glm::length(profile[i].point - profile[i - 1].point);
    at[i] = total;
  }
  for (std::size_t i = 0; i < profile.size(); ++i) profile[i].v = total > 0 ? 1.0f - at[i] / total : 0.0f;
}

}  // namespace

Mesh MeshPrimitives::Box(Vector3 size) {
  struct Face {
    Vector3 normal, u, v;  // u × v = normal, so (−u−v, +u−v, +u+v, −u+v) is counter-clockwise
  };
  static const Face faces[] = {
      {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
      {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
  };
  const Vector3 half = size * 0.5f;
  Mesh mesh;
  mesh.name = "Box";
  for (const Face& f : faces) {
    const auto base = static_cast<std::uint32_t>(mesh.positions.size());
    static const Vector2 corners[] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const Vector2& k : corners) {
      mesh.positions.push_back((f.normal + f.u * k.x + f.v * k.y) * half);
      mesh.normals.push_back(f.normal);
      mesh.uvs.emplace_back((k.x + 1) * 0.5f, (k.y + 1) * 0.5f);
    }
    mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  mesh.RecalculateBounds();
  return mesh;
}

Mesh MeshPrimitives::Plane(float width, float depth) {
  Mesh mesh;
  mesh.name = "Plane";
  const float x = width * 0.5f, z = depth * 0.5f;
  mesh.positions = {{-x, 0, z}, {x, 0, z}, {x, 0, -z}, {-x, 0, -z}};
  mesh.normals.assign(4, Vector3(0, 1, 0));
  mesh.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  mesh.indices = {0, 1, 2, 0, 2, 3};
  mesh.RecalculateBounds();
  return mesh;
}

Mesh MeshPrimitives::Sphere(float radius, int longitudeSegments, int latitudeSegments) {
  latitudeSegments = std::max(latitudeSegments, MinAlong);
  std::vector<ProfilePoint> profile;
  for (int i = 0; i <= latitudeSegments; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(latitudeSegments);
    profile.push_back(OnCircle({0, 0}, radius, Pi * 0.5f - t * Pi, 1.0f - t));
  }
  profile.front().point.x = profile.back().point.x = 0;  // exactly on the axis, whatever cos gives
  Mesh mesh = Revolve(profile, longitudeSegments);
  mesh.name = "Sphere";
  return mesh;
}

Mesh MeshPrimitives::Capsule(float radius, float height, int segments, int ringsPerCap) {
  ringsPerCap = std::max(ringsPerCap, 1);
  const float halfCylinder = std::max(height * 0.5f - radius, 0.0f);
  std::vector<ProfilePoint> profile;
  for (int i = 0; i <= ringsPerCap; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(ringsPerCap);
    profile.push_back(OnCircle({0, halfCylinder}, radius, Pi * 0.5f * (1.0f - t), 0));
  }
  for (int i = 0; i <= ringsPerCap; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(ringsPerCap);
    profile.push_back(OnCircle({0, -halfCylinder}, radius, -Pi * 0.5f * t, 0));
  }
  profile.front().point.x = profile.back().point.x = 0;
  AssignV(profile);
  Mesh mesh = Revolve(profile, segments);
  mesh.name = "Capsule";
  return mesh;
}

Mesh MeshPrimitives::Cylinder(float radius, float height, int segments) {
  const float h = height * 0.5f;
  const Vector2 up(0, 1), out(1, 0), down(0, -1);
  std::vector<ProfilePoint> profile = {
      {{0, h}, up, 1},        {{radius, h}, up, 1},    {{radius, h}, out, 1},
      {{radius, -h}, out, 0}, {{radius, -h}, down, 0}, {{0, -h}, down, 0},
  };
  Mesh mesh = Revolve(profile, segments);
  mesh.name = "Cylinder";
  return mesh;
}

Mesh MeshPrimitives::Cone(float radius, float height, int segments) {
  const float h = height * 0.5f;
  // The side runs from the apex down to the rim; it faces perpendicular to that slope.
  const Vector2 slant = glm::normalize(Vector2(height, radius));
  std::vector<ProfilePoint> profile = {
      {{0, h}, slant, 1},
      {{radius, -h}, slant, 0},
      {{radius, -h}, {0, -1}, 0},
      {{0, -h}, {0, -1}, 0},
  };
  Mesh mesh = Revolve(profile, segments);
  mesh.name = "Cone";
  return mesh;
}

Mesh MeshPrimitives::Torus(float majorRadius, float minorRadius, int majorSegments, int minorSegments) {
  minorSegments = std::max(minorSegments, MinAround);
  // The tube's cross-section runs clockwise in the (radius, y) plane, which keeps the outside on
  // the left of the direction of travel.
  std::vector<ProfilePoint> profile;
  for (int i = 0; i <= minorSegments; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(minorSegments);
    profile.push_back(OnCircle({majorRadius, 0}, minorRadius, 2.0f * Pi * (1.0f - t), t));
  }
  Mesh mesh = Revolve(profile, majorSegments);
  mesh.name = "Torus";
  return mesh;
}

Mesh MeshPrimitives::Lathe(const std::vector<Vector2>& points, int segments) {
  std::vector<ProfilePoint> profile;
  profile.reserve(points.size());
  auto sideNormal = [&](std::size_t from, std::size_t to) -> std::optional<Vector2> {
    const Vector2 d = points[to] - points[from];
    if (glm::length(d) < 1e-6f) return std::nullopt;
    return glm::normalize(Vector2(-d.y, d.x));  // the direction of travel turned to the left
  };
  for (std::size_t i = 0; i < points.size(); ++i) {
    std::optional<Vector2> before = i > 0 ? sideNormal(i - 1, i) : std::nullopt;
    std::optional<Vector2> after = i + 1 < points.size() ? sideNormal(i, i + 1) : std::nullopt;
    // A repeated point has no band on one side, so it takes the other side's normal alone: that
    // is what makes the sharp edge.
    Vector2 n(0, 1);
    if (before && after) {
      const Vector2 sum = *before + *after;
      n = glm::length(sum) > 1e-6f ? glm::normalize(sum) : *after;
    } else if (before) {
      n = *before;
    } else if (after) {
      n = *after;
    }
    profile.push_back({points[i], n, 0});
  }
  AssignV(profile);
  Mesh mesh = Revolve(profile, segments);
  mesh.name = "Lathe";
  return mesh;
}

Mesh MeshPrimitives::Combine(const std::vector<MeshPart>& parts) {
  Mesh out;
  out.name = "Combined";
  const bool anyColor =
      std::any_of(parts.begin(), parts.end(), [](const MeshPart& p) { return p.color || p.mesh->HasColors(); });
  for (const MeshPart& part : parts) {
    const Mesh& m = *part.mesh;
    const auto base = static_cast<std::uint32_t>(out.positions.size());
    const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(part.transform));
    for (std::size_t i = 0; i < m.positions.size(); ++i) {
      out.positions.emplace_back(part.transform * Vector4(m.positions[i], 1.0f));
      const Vector3 n = i < m.normals.size() ? normalMatrix * m.normals[i] : Vector3(0, 1, 0);
      out.normals.push_back(glm::length(n) > 1e-12f ? glm::normalize(n) : Vector3(0, 1, 0));
      out.uvs.push_back(i < m.uvs.size() ? m.uvs[i] : Vector2(0, 0));
      if (anyColor) out.colors.push_back(part.color ? *part.color : m.HasColors() ? m.colors[i] : Color::White());
    }
    // A mirroring placement turns the winding inside out; swapping two corners turns it back.
    const bool mirrored = glm::determinant(glm::mat3(part.transform)) < 0;
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
      const std::uint32_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
      if (mirrored)
        out.indices.insert(out.indices.end(), {base + a, base + c, base + b});
      else
        out.indices.insert(out.indices.end(), {base + a, base + b, base + c});
    }
  }
  out.RecalculateBounds();
  return out;
}

Matrix4 MeshPrimitives::Placement(Vector3 position, Quaternion rotation, Vector3 scale) {
  return glm::translate(Matrix4(1.0f), position) * glm::mat4_cast(rotation) * glm::scale(Matrix4(1.0f), scale);
}

}  // namespace engine
