// The coarse mesh an object casts its shadow with: fewer triangles, the same silhouette from every
// side within a shadow map texel, and the facets a recipe asks for kept as they are.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "Matchers/MeshRecipe.h"
#include "Matchers/ObjectTemplates.h"
#include "MatchersContentFixture.h"
#include "core/SceneObject.h"
#include "core/Template.h"
#include "resources/RecordSerializer.h"
#include "scene/MeshRenderer.h"

namespace quarvel {
namespace {

using engine::Vector2;
using engine::Vector3;

constexpr int Cells = 300;  // silhouettes are compared on a grid of Cells × Cells

// Which cells of a grid over the square [origin, origin + span]² the mesh covers, seen along
// `view`: a cell is covered when its centre is inside a projected triangle.
std::vector<bool> Silhouette(const engine::Mesh& mesh, Vector3 view, Vector2 origin, float span) {
  const Vector3 u = glm::normalize(glm::cross(view, std::abs(view.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0)));
  const Vector3 v = glm::cross(glm::normalize(view), u);
  const auto cell = [&](Vector3 p) { return (Vector2(glm::dot(p, u), glm::dot(p, v)) - origin) / span * float(Cells); };
  std::vector<bool> covered(Cells * Cells, false);
  for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const Vector2 a = cell(mesh.positions[mesh.indices[i]]), b = cell(mesh.positions[mesh.indices[i + 1]]),
                  c = cell(mesh.positions[mesh.indices[i + 2]]);
    const auto edge = [](Vector2 p, Vector2 q, Vector2 r) {
      return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
    };
    const float area = edge(a, b, c);
    if (area == 0) continue;
    const int x0 = std::max(0, int(std::floor(std::min({a.x, b.x, c.x})))),
              x1 = std::min(Cells - 1, int(std::max({a.x, b.x, c.x})));
    const int y0 = std::max(0, int(std::floor(std::min({a.y, b.y, c.y})))),
              y1 = std::min(Cells - 1, int(std::max({a.y, b.y, c.y})));
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const Vector2 p(float(x) + 0.5f, float(y) + 0.5f);
        const float e0 = edge(b, c, p) / area, e1 = edge(c, a, p) / area, e2 = edge(a, b, p) / area;
        if (e0 >= 0 && e1 >= 0 && e2 >= 0) covered[y * Cells + x] = true;
      }
  }
  return covered;
}

// How many cells (counting diagonal steps as one) each cell lies from the nearest covered one.
std::vector<int> StepsToCovered(const std::vector<bool>& covered) {
  std::vector<int> steps(covered.size(), -1);
  std::deque<int> next;
  for (int i = 0; i < Cells * Cells; ++i)
    if (covered[i]) {
      steps[i] = 0;
      next.push_back(i);
    }
  while (!next.empty()) {
    const int at = next.front();
    next.pop_front();
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int x = at % Cells + dx, y = at / Cells + dy;
        if (x < 0 || y < 0 || x >= Cells || y >= Cells || steps[y * Cells + x] >= 0) continue;
        steps[y * Cells + x] = steps[at] + 1;
        next.push_back(y * Cells + x);
      }
  }
  return steps;
}

// The farthest a covered cell of either silhouette lies from the other silhouette, in cells.
int Apart(const std::vector<bool>& a, const std::vector<bool>& b) {
  const std::vector<int> toA = StepsToCovered(a), toB = StepsToCovered(b);
  int farthest = 0;
  for (int i = 0; i < Cells * Cells; ++i) {
    if (a[i]) farthest = std::max(farthest, toB[i]);
    if (b[i]) farthest = std::max(farthest, toA[i]);
  }
  return farthest;
}

// How far apart the two meshes' silhouettes are, as a share of the first mesh's largest size,
// over views from the sides, above and aslant.
float SilhouetteDeviation(const engine::Mesh& mesh, const engine::Mesh& other) {
  const Vector3 size = mesh.bounds.Size();
  const float largest = std::max({size.x, size.y, size.z});
  const float span = largest * 1.8f;  // the diagonal of the bounds, and a margin
  float worst = 0;
  for (const Vector3 view :
       {Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1), Vector3(1, 1, 1), Vector3(1, -2, 0.5f)}) {
    const Vector2 origin(-span * 0.5f);
    const Vector3 centre = mesh.bounds.Center();
    engine::Mesh a = mesh, b = other;
    for (Vector3& p : a.positions) p -= centre;
    for (Vector3& p : b.positions) p -= centre;
    const int apart = Apart(Silhouette(a, view, origin, span), Silhouette(b, view, origin, span));
    worst = std::max(worst, float(apart) * span / float(Cells) / largest);
  }
  return worst;
}

using ShadowMeshes = testing::MatchersContentFixture;

TEST_F(ShadowMeshes, EveryKindCastsItsShadowWithACoarserMeshOfTheSameSilhouette) {
  auto library = LoadMatchersLibrary();
  ASSERT_NE(library, nullptr);
  std::size_t fullTriangles = 0, shadowTriangles = 0;
  for (int kind = static_cast<int>(MatchingType::APPLE); kind <= static_cast<int>(MatchingType::TOMATO); ++kind) {
    SCOPED_TRACE("kind " + std::to_string(kind));
    const engine::Template* matcher = library->GetMatcherByType(static_cast<MatchingType>(kind));
    ASSERT_NE(matcher, nullptr);
    const auto* renderer = matcher->Instantiate().GetComponent<engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    ASSERT_NE(renderer->GetShadowMesh(), nullptr);
    const engine::Mesh& mesh = *renderer->GetMesh();
    const engine::Mesh& shadow = *renderer->GetShadowMesh();
    EXPECT_EQ(shadow.Validate(), "");
    // About a shadow map texel for an object in the bowl, and far less than a shadow's soft edge.
    EXPECT_LE(SilhouetteDeviation(mesh, shadow), 0.03f);
    EXPECT_LE(shadow.TriangleCount(), mesh.TriangleCount());
    fullTriangles += mesh.TriangleCount();
    shadowTriangles += shadow.TriangleCount();
  }
  // Boxes and deliberate facets stay, round parts lose three quarters of their triangles.
  EXPECT_LE(shadowTriangles * 5, fullTriangles * 2) << shadowTriangles << " of " << fullTriangles;
}

TEST(ShadowMeshDetail, AShiftedOrBlockyMeshIsToldApart) {
  // The measure itself: a sphere against itself, moved by 5 % of its size, and as its bounding box.
  const auto sphere = BuildRecipeMesh(
      engine::RecordSerializer::FromJson<MeshRecipe>(R"({"parts":[{"shape":"sphere","size":[0.5,0.5,0.5]}]})"),
      "Sphere");
  EXPECT_EQ(SilhouetteDeviation(sphere, sphere), 0.0f);
  engine::Mesh moved = sphere;
  for (Vector3& p : moved.positions) p.x += 0.025f;
  EXPECT_GT(SilhouetteDeviation(sphere, moved), 0.04f);
  const auto box = BuildRecipeMesh(
      engine::RecordSerializer::FromJson<MeshRecipe>(R"({"parts":[{"shape":"box","size":[0.5,0.5,0.5]}]})"), "Box");
  EXPECT_GT(SilhouetteDeviation(sphere, box), 0.1f);
}

TEST(ShadowMeshDetail, FacetsThatAreTheShapeStayAndRoundPartsLoseHalfTheirFacets) {
  const struct {
    const char* name;
    const char* part;
    float triangleShare;  // shadow triangles / full triangles
  } rows[] = {
      {"a wedge of three facets", R"({"shape":"cylinder","size":[0.4,0.2,0.4],"segments":3})", 1.0f},
      {"a hexagonal prism", R"({"shape":"cylinder","size":[0.4,0.2,0.4],"segments":6})", 1.0f},
      {"a box", R"({"shape":"box","size":[0.4,0.2,0.3]})", 1.0f},
      {"a round cylinder", R"({"shape":"cylinder","size":[0.4,0.2,0.4]})", 0.5f},
      {"a sphere, around and along", R"({"shape":"sphere","size":[0.4,0.4,0.4]})", 0.25f},
      {"a finely faceted lathe", R"({"shape":"lathe","profile":[0,0.2,0.2,0.1,0.2,-0.1,0,-0.2],"segments":28})", 0.5f},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const auto recipe = engine::RecordSerializer::FromJson<MeshRecipe>(std::string(R"({"parts":[)") + row.part + "]}");
    ASSERT_EQ(ValidateRecipe(recipe), "");
    const auto full = BuildRecipeMesh(recipe, "Full");
    const auto shadow = BuildRecipeMesh(recipe, "Shadow", MeshDetail::Shadow);
    EXPECT_NEAR(float(shadow.TriangleCount()) / float(full.TriangleCount()), row.triangleShare, 0.06f);
  }
}

}  // namespace
}  // namespace quarvel
