#include "physics/HullSimplifier.h"

#include <LinearMath/btConvexHull.h>
#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Bullet's incremental hull, limited to maxVertices; false when it cannot be built.
bool BuildHull(const std::vector<Vector3>& points, unsigned maxVertices, HullResult& result, HullLibrary& library) {
  if (points.size() < 4) return false;
  // Bullet's descriptor keeps only a pointer to its vertices and strides over btVector3, so this
  // copy must live until the hull is built.
  std::vector<btVector3> input;
  input.reserve(points.size());
  for (Vector3 p : points) input.emplace_back(p.x, p.y, p.z);
  HullDesc desc(QF_TRIANGLES, static_cast<unsigned>(input.size()), input.data());
  desc.mMaxVertices = maxVertices;
  return library.CreateConvexHull(desc, result) == QE_OK && result.mNumOutputVertices >= 4;
}

}  // namespace

std::vector<Vector3> SimplifyHull(const std::vector<Vector3>& points, int maxVertices) {
  HullLibrary library;
  HullResult result;
  // The clamp comes before the cast, as a negative limit would turn into a huge unsigned one; -1
  // gives 4.
  if (!BuildHull(points, static_cast<unsigned>(std::max(4, maxVertices)), result, library)) return points;
  std::vector<Vector3> vertices;
  vertices.reserve(result.mNumOutputVertices);
  for (unsigned i = 0; i < result.mNumOutputVertices; ++i) {
    const btVector3& v = result.m_OutputVertices[static_cast<int>(i)];
    vertices.emplace_back(v.x(), v.y(), v.z());
  }
  library.ReleaseResult(result);
  return vertices;
}

float HullVolume(const std::vector<Vector3>& points) {
  if (points.size() < 4) return 0;
  // The exact hull: the incremental one above tests every point again for each vertex it adds,
  // which for a few thousand mesh vertices costs a level's first load whole milliseconds.
  std::vector<btScalar> coords;
  coords.reserve(3 * points.size());
  for (Vector3 p : points) coords.insert(coords.end(), {p.x, p.y, p.z});
  btConvexHullComputer hull;
  hull.compute(coords.data(), static_cast<int>(3 * sizeof(btScalar)), static_cast<int>(points.size()), 0, 0);
  if (hull.vertices.size() < 4) return 0;
  // Sum of the tetrahedra from the first vertex to every face, each face a fan around its first corner.
  const btVector3 apex = hull.vertices[0];
  btScalar six = 0;
  for (int f = 0; f < hull.faces.size(); ++f) {
    const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
    const btVector3& a = hull.vertices[first->getSourceVertex()];
    for (const btConvexHullComputer::Edge* edge = first->getNextEdgeOfFace();
         edge->getTargetVertex() != first->getSourceVertex(); edge = edge->getNextEdgeOfFace()) {
      const btVector3& b = hull.vertices[edge->getSourceVertex()];
      const btVector3& c = hull.vertices[edge->getTargetVertex()];
      six += (a - apex).dot((b - apex).cross(c - apex));
    }
  }
  return static_cast<float>(std::abs(six) / 6);
}

}  // namespace engine
