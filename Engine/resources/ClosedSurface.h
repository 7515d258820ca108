#pragma once
// Whether a mesh is the outside of solids, so that its inward-facing triangles can never be seen
// from outside it and a renderer may skip them.
#include "resources/Mesh.h"

namespace engine {

// True when, with vertices at (nearly) the same place taken as one, every edge between two
// triangles is crossed as often in one direction as in the other (a surface without holes, wound
// consistently; separate and even overlapping closed parts count) and the surface winds
// counter-clockwise seen from outside (positive enclosed volume). Triangles with two corners at
// one place are ignored.
bool IsClosedSurface(const Mesh& mesh);

}  // namespace engine
