#pragma once
// Convex hulls of point clouds for collision: a mesh's vertices reduced to the few that shape its
// outline, and the volume of a hull.
#include <vector>

#include "core/Math.h"

namespace engine {

// The vertices of the convex hull of points, at most maxVertices of them (at least 4). The hull
// grows from a tetrahedron of far-apart points by adding, each step, the point lying farthest
// outside the hull so far, so it keeps the points that shape the outline most and stays inside
// the full hull. Fewer than four points, or points in one plane, come back unchanged.
std::vector<Vector3> SimplifyHull(const std::vector<Vector3>& points, int maxVertices);

// The volume enclosed by the convex hull of points; 0 for fewer than four or flat points.
float HullVolume(const std::vector<Vector3>& points);

}  // namespace engine
