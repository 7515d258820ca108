// Primitive meshes: counts, closed and outward-facing surfaces, unit normals, bounds; combining.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <utility>

#include <glm/geometric.hpp>

#include "core/Runtime.h"
#include "resources/MeshCache.h"
#include "resources/MeshPrimitives.h"

namespace {

using engine::Bounds;
using engine::Color;
using engine::Mesh;
using engine::MeshPrimitives;
using engine::Vector3;

// Checks generated meshes by their geometry, then the cache that shares them. One table of
// primitives drives the two parameterised tests and the edge-sharing test, so a new row gets
// checks of counts, bounds, normals and winding, and of its edges too if it is marked closed.
// Separate tests cover surface area, combining placed parts, validation messages and recalculated
// normals. The cache tests run on a fixture that installs a cache into its own runtime before the
// test body registers or gets a recipe; the last test leaves that step out.
constexpr float Pi = 3.14159265358979f;

struct PrimitiveCase {
  const char* name;
  // A function rather than a finished mesh, so each test builds its own copy and nothing is
  // generated while the static table is set up.
  std::function<Mesh()> build;
  // Counted as stored, before any welding: positions repeated along a seam or a hard edge count
  // each time.
  std::size_t vertices;
  std::size_t triangles;
  Vector3 boundsMin;
  Vector3 boundsMax;
  // Closed surfaces have every edge shared by exactly two triangles (seams welded by position).
  bool closed;
};

// Round shapes of n segments have n + 1 columns, because the seam column is stored twice. A band
// between two rings gives two triangles per segment, or one where a ring shrinks to a point on the
// axis. The cylinder, for example, has 6 rings of 13 vertices, and its two caps and wall give 1 +
// 1 + 2 = 4 triangles for each of 12 segments.
const PrimitiveCase PrimitiveCases[] = {
    {"Box",
     [] {
       // The arguments are full edge lengths, so the bounds are half of them either way. Each of
       // the 6 faces has 4 vertices of its own, hence 24, and 2 triangles, hence 12.
       return MeshPrimitives::Box({2, 4, 6});
     },
     24,
     12,
     {-1, -2, -3},
     {1, 2, 3},
     true},
    {"Plane", [] { return MeshPrimitives::Plane(2, 4); }, 4, 2, {-1, 0, -2}, {1, 0, 2}, false},
    // (lon + 1) × (lat + 1) vertices; the two polar bands have one triangle per segment.
    {"Sphere",
     [] { return MeshPrimitives::Sphere(0.5f, 12, 8); },
     13 * 9,
     12 * 7 * 2,
     {-0.5f, -0.5f, -0.5f},
     {0.5f, 0.5f, 0.5f},
     true},
    // Raised to 3 segments around (120° apart, so x reaches ±sin 120°) and 2 along.
    {"SphereBelowMinimum",
     [] { return MeshPrimitives::Sphere(1, 1, 1); },
     4 * 3,
     3 * 1 * 2,
     {-0.8660254f, -1, -0.5f},
     {0.8660254f, 1, 1},
     true},
    // Two caps of 4 bands each on 2 × 5 rings; the equator band is the cylinder.
    {"Capsule",
     [] { return MeshPrimitives::Capsule(0.5f, 3, 16, 4); },
     17 * 10,
     16 * (7 * 2 + 2),
     {-0.5f, -1.5f, -0.5f},
     {0.5f, 1.5f, 0.5f},
     true},
    // Height below the diameter: the cylinder part vanishes, leaving a sphere.
    {"CapsuleAsSphere",
     [] { return MeshPrimitives::Capsule(1, 1, 8, 2); },
     9 * 6,
     8 * 3 * 2,
     {-1, -1, -1},
     {1, 1, 1},
     true},
    {"Cylinder", [] { return MeshPrimitives::Cylinder(1, 2, 12); }, 13 * 6, 12 * 4, {-1, -1, -1}, {1, 1, 1}, true},
    {"Cone", [] { return MeshPrimitives::Cone(1, 2, 12); }, 13 * 4, 12 * 2, {-1, -1, -1}, {1, 1, 1}, true},
    {"Torus",
     [] { return MeshPrimitives::Torus(2, 0.5f, 16, 8); },
     17 * 9,
     16 * 8 * 2,
     {-2.5f, -0.5f, -2.5f},
     {2.5f, 0.5f, 2.5f},
     true},
    // A cup shape: outer wall down, then across the bottom to the axis; the repeated first point
    // makes no band.
    {"LatheBowl",
     [] {
       // Of the three bands, the repeated point gives none, the wall two triangles per segment and
       // the bottom one, so 36 in all. The rim at y = 1 has no lid, which is why the row is not
       // closed.
       return MeshPrimitives::Lathe({{1.0f, 1.0f}, {1.0f, 1.0f}, {0.6f, 0.0f}, {0.0f, 0.0f}}, 12);
     },
     13 * 4,
     12 * 2 + 12,
     {-1, 0, -1},
     {1, 1, 1},
     false},
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in failure
// messages; without it the struct would appear as raw bytes.
void PrintTo(const PrimitiveCase& c, std::ostream* os) { *os << c.name; }

class PrimitiveTest : public ::testing::TestWithParam<PrimitiveCase> {};

TEST_P(PrimitiveTest, CountsBoundsAndValidity) {
  const PrimitiveCase& c = GetParam();
  const Mesh mesh = c.build();
  EXPECT_EQ(mesh.Validate(), "");
  EXPECT_EQ(mesh.VertexCount(), c.vertices);
  EXPECT_EQ(mesh.TriangleCount(), c.triangles);
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_NEAR(mesh.bounds.min[axis], c.boundsMin[axis], 1e-4f) << "axis " << axis;
    EXPECT_NEAR(mesh.bounds.max[axis], c.boundsMax[axis], 1e-4f) << "axis " << axis;
  }
}

TEST_P(PrimitiveTest, NormalsAreUnitAndAgreeWithWinding) {
  const Mesh mesh = GetParam().build();
  for (const Vector3& n : mesh.normals) ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f);
  // Slivers are counted and skipped because their cross product has no usable direction: the dot
  // product below would fail first and hide the real cause. The count must still end at zero.
  int degenerate = 0;
  for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
    const Vector3 a = mesh.positions[mesh.indices[t]];
    const Vector3 b = mesh.positions[mesh.indices[t + 1]];
    const Vector3 c = mesh.positions[mesh.indices[t + 2]];
    const Vector3 face = glm::cross(b - a, c - a);
    if (glm::length(face) < 1e-7f) {
      ++degenerate;
      continue;
    }
    // Counter-clockwise winding and the vertex normals must point to the same side.
    for (int k = 0; k < 3; ++k)
      ASSERT_GT(glm::dot(face, mesh.normals[mesh.indices[t + k]]), 0.0f) << "triangle " << t / 3 << " corner " << k;
  }
  EXPECT_EQ(degenerate, 0);
}

INSTANTIATE_TEST_SUITE_P(Mesh, PrimitiveTest, ::testing::ValuesIn(PrimitiveCases),
                         [](const ::testing::TestParamInfo<PrimitiveCase>& row) {
                           // The name becomes part of the test's name, so it must be unique in the
                           // table and hold only letters, digits and underscores.
                           return std::string(row.param.name);
                         });

TEST(MeshPrimitives, ClosedSurfacesShareEveryEdgeTwice) {
  for (const PrimitiveCase& c : PrimitiveCases) {
    if (!c.closed) continue;
    SCOPED_TRACE(c.name);
    const Mesh mesh = c.build();
    // Weld by rounded position so that texture seams do not count as borders.
    auto key = [&](std::uint32_t i) {
      const Vector3 p = mesh.positions[i] * 1000.0f;
      return std::tuple<long, long, long>(std::lround(p.x), std::lround(p.y), std::lround(p.z));
    };
    // Counts edges by direction. Two neighbours wound alike run along their common edge in
    // opposite directions; if one were flipped, the same direction would be counted twice and its
    // reverse would be absent.
    std::map<std::pair<std::tuple<long, long, long>, std::tuple<long, long, long>>, int> directed;
    for (std::size_t t = 0; t < mesh.indices.size(); t += 3)
      for (int k = 0; k < 3; ++k) ++directed[{key(mesh.indices[t + k]), key(mesh.indices[t + (k + 1) % 3])}];
    // Consistent winding: each directed edge once, and its reverse once.
    for (const auto& [edge, count] : directed) {
      EXPECT_EQ(count, 1);
      EXPECT_NE(directed.find({edge.second, edge.first}), directed.end());
    }
  }
}

TEST(MeshPrimitives, SphereSurfaceAreaApproachesTheTrueOne) {
  const Mesh mesh = MeshPrimitives::Sphere(1, 64, 48);
  float area = 0;
  for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
    const Vector3 a = mesh.positions[mesh.indices[t]], b = mesh.positions[mesh.indices[t + 1]],
                  c = mesh.positions[mesh.indices[t + 2]];
    area += glm::length(glm::cross(b - a, c - a)) * 0.5f;
  }
  // The flat triangles cut slightly inside the sphere, so the sum falls a little short of 4π,
  // about 12.57; one per cent allows about 0.126.
  EXPECT_NEAR(area, 4 * Pi, 4 * Pi * 0.01f);
}

TEST(MeshPrimitives, CombinePlacesPartsAndColoursThem) {
  const Mesh box = MeshPrimitives::Box({1, 1, 1});
  const Mesh ball = MeshPrimitives::Sphere(0.5f, 8, 4);
  const Color red{1, 0, 0, 1};
  const Mesh combined = MeshPrimitives::Combine({
      {box, MeshPrimitives::Placement({0, 0.5f, 0})},
      {ball, MeshPrimitives::Placement({0, 2, 0}, engine::IdentityRotation(), {2, 2, 2}), red},
  });
  EXPECT_EQ(combined.Validate(), "");
  EXPECT_EQ(combined.VertexCount(), box.VertexCount() + ball.VertexCount());
  EXPECT_EQ(combined.TriangleCount(), box.TriangleCount() + ball.TriangleCount());
  // The box spans y from 0 to 1. The ball's radius of 0.5 is doubled by its scale, so around y = 2
  // it spans 1 to 3 and reaches x = 1, beyond the box's 0.5.
  EXPECT_NEAR(combined.bounds.min.y, 0.0f, 1e-5f);
  EXPECT_NEAR(combined.bounds.max.y, 3.0f, 1e-5f);
  EXPECT_NEAR(combined.bounds.max.x, 1.0f, 1e-5f);
  // Must stop the test on failure, since front() and back() on an empty colour list are undefined.
  // One coloured part is enough to give the whole mesh colours.
  ASSERT_TRUE(combined.HasColors());
  EXPECT_EQ(combined.colors.front(), Color::White());  // the uncoloured box
  EXPECT_EQ(combined.colors.back(), red);
  // The second part's indices point at its own vertices.
  EXPECT_GE(combined.indices[box.indices.size()], box.VertexCount());
}

// A scale of -1 on one axis reverses the winding of every triangle, so Combine has to swap it back
// for faces and normals to agree. The box is centred on the origin, so a vertex position can stand
// for the outward direction.
TEST(MeshPrimitives, CombineKeepsMirroredPartsFacingOutwards) {
  const Mesh box = MeshPrimitives::Box({1, 1, 1});
  const Mesh mirrored =
      MeshPrimitives::Combine({{box, MeshPrimitives::Placement({0, 0, 0}, engine::IdentityRotation(), {-1, 1, 1})}});
  for (std::size_t t = 0; t < mirrored.indices.size(); t += 3) {
    const Vector3 a = mirrored.positions[mirrored.indices[t]], b = mirrored.positions[mirrored.indices[t + 1]],
                  c = mirrored.positions[mirrored.indices[t + 2]];
    EXPECT_GT(glm::dot(glm::cross(b - a, c - a), mirrored.normals[mirrored.indices[t]]), 0.0f);
    // Outwards: the normal points away from the centre.
    EXPECT_GT(glm::dot(a, mirrored.normals[mirrored.indices[t]]), 0.0f);
  }
}

TEST(Mesh, ValidateNamesTheProblem) {
  Mesh mesh = MeshPrimitives::Plane(1, 1);
  mesh.name = "tile";
  // The plane has 6 indices and 4 vertices. This seventh index breaks two rules at once, and the
  // count is expected to be reported before the range.
  mesh.indices.push_back(7);
  EXPECT_EQ(mesh.Validate(), "mesh 'tile': 7 indices is not a whole number of triangles");
  // Nine indices make whole triangles again, so the range check is reached. The resize to 6 below
  // then removes this problem before the normals are broken.
  mesh.indices.insert(mesh.indices.end(), {0, 1});
  EXPECT_EQ(mesh.Validate(), "mesh 'tile': index 7 at 6 is past the 4 vertices");
  mesh.indices.resize(6);
  mesh.normals.pop_back();
  EXPECT_EQ(mesh.Validate(), "mesh 'tile': 3 normals for 4 vertices");
}

TEST(Mesh, RecalculateNormalsPointOutwardsOnASphere) {
  Mesh mesh = MeshPrimitives::Sphere(2, 16, 12);
  mesh.RecalculateNormals();
  // The seam's last pole vertex is used by no triangle; only used vertices have a face to follow.
  std::vector<bool> used(mesh.VertexCount(), false);
  for (std::uint32_t i : mesh.indices) used[i] = true;
  for (std::size_t i = 0; i < mesh.VertexCount(); ++i)
    if (used[i]) {
      // On a sphere about the origin the normalised position is the exact normal. Flat faces only
      // approximate it, so a dot product above 0.95 allows about 18 degrees of difference.
      EXPECT_GT(glm::dot(mesh.normals[i], glm::normalize(mesh.positions[i])), 0.95f) << "vertex " << i;
    }
}

class MeshCacheTest : public ::testing::Test {
 protected:
  // The member runtime_ is already constructed when this body runs, although it is declared below.
  // Each test gets a new fixture, so it starts with a cache of its own.
  MeshCacheTest() { engine::MeshCache::Install(runtime_); }

 private:
  engine::Runtime runtime_{std::make_unique<engine::ManualClock>()};
};

TEST_F(MeshCacheTest, BuildsARecipeOnceAndShares) {
  int builds = 0;
  engine::MeshCache::Register("Cube", [&] {
    ++builds;
    return MeshPrimitives::Box({1, 1, 1});
  });
  auto first = engine::MeshCache::Get("Cube");
  auto second = engine::MeshCache::Get("Cube");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(builds, 1);
  EXPECT_EQ(first->name, "Cube");
  // A recipe may use other cached meshes.
  auto pair = engine::MeshCache::GetOrBuild("TwoCubes", [] {
    // Runs while "TwoCubes" is itself being built, so the cache must allow a lookup from inside a
    // recipe.
    auto cube = engine::MeshCache::Get("Cube");
    return MeshPrimitives::Combine({{*cube}, {*cube, MeshPrimitives::Placement({2, 0, 0})}});
  });
  ASSERT_NE(pair, nullptr);
  EXPECT_EQ(pair->VertexCount(), 48u);
  // GetOrBuild also registers the recipe under its name, as Register would.
  EXPECT_TRUE(engine::MeshCache::IsRegistered("TwoCubes"));
}

TEST_F(MeshCacheTest, ReplacingARecipeDropsTheOldMesh) {
  engine::MeshCache::Register("Thing", [] { return MeshPrimitives::Box({1, 1, 1}); });
  auto old = engine::MeshCache::Get("Thing");
  engine::MeshCache::Register("Thing", [] { return MeshPrimitives::Plane(1, 1); });
  auto now = engine::MeshCache::Get("Thing");
  // A mesh handed out earlier outlives its replacement: the holder still sees the box's 24
  // vertices, while a new Get builds the plane with 4.
  EXPECT_EQ(old->VertexCount(), 24u);
  EXPECT_EQ(now->VertexCount(), 4u);
}

TEST_F(MeshCacheTest, UnknownAndBrokenRecipesGiveNull) {
  EXPECT_EQ(engine::MeshCache::Get("Nothing"), nullptr);
  engine::MeshCache::Register("Broken", [] {
    Mesh m = MeshPrimitives::Plane(1, 1);
    // Leaves 7 indices, one of them past the 4 vertices, so the mesh is invalid and Get gives null
    // instead of passing it on.
    m.indices.push_back(99);
    return m;
  });
  EXPECT_EQ(engine::MeshCache::Get("Broken"), nullptr);
}

TEST(MeshCacheMissing, KeepsNothingSoEachRecipeIsBuiltAfresh) {
  engine::Runtime bare(std::make_unique<engine::ManualClock>());
  const auto box = [] { return MeshPrimitives::Box({1, 1, 1}); };
  const auto first = engine::MeshCache::GetOrBuild("Box", box);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->VertexCount(), 24u);
  // The first mesh is still held here, so a second one cannot reuse its address and differing
  // pointers prove a second build.
  EXPECT_NE(engine::MeshCache::GetOrBuild("Box", box), first);
  EXPECT_EQ(engine::MeshCache::Get("Box"), nullptr);
}

}  // namespace
