/*
 * Both functions build a triangulated hull through one helper, then read it in different ways: one
 * copies out its corners, the other sums its volume. Each hands the result back to the library
 * only after its last read.
 */
#include "physics/HullSimplifier.h"

#include <LinearMath/btConvexHull.h>

#include <algorithm>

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
  HullLibrary library;
  HullResult result;
  if (!BuildHull(points, 4096, result, library)) return 0;
  // Sum of the tetrahedra from the first vertex to every face.
  const btVector3 apex = result.m_OutputVertices[0];
  btScalar six = 0;
  for (unsigned f = 0; f < result.mNumFaces; ++f) {
    const btVector3& a = result.m_OutputVertices[static_cast<int>(result.m_Indices[static_cast<int>(3 * f)])];
    const btVector3& b = result.m_OutputVertices[static_cast<int>(result.m_Indices[static_cast<int>(3 * f + 1)])];
    const btVector3& c = result.m_OutputVertices[static_cast<int>(result.m_Indices[static_cast<int>(3 * f + 2)])];
    // Six times the tetrahedron's signed volume; faces touching the apex add zero. With corners at
    // the origin and the three unit axis points, the terms sum to ±1, giving 1/6.
    six += (a - apex).dot((b - apex).cross(c - apex));
  }
  library.ReleaseResult(result);
  return static_cast<float>(std::abs(six) / 6);
}

}  // namespace engine
