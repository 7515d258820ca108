#pragma once
// Presses on 3D objects: a press at a screen point that the UI did not take goes down a ray
// from the main camera to the first body, and every component of that body's object gets the
// press call. A press that just misses a rigid body (within PressTolerance of its outline on
// screen, as on the edge of a thin spoon) and would otherwise land on the floor takes that body.
#include "core/Math.h"

namespace engine {

class SceneObject;

// How far beside a body's outline a press still takes it: a share of the screen height (about
// eight pixels in a 1266-pixel-high window).
inline constexpr float PressTolerance = 0.0065f;

// screenPoint is in pixels from the bottom-left corner of the screen. Returns the object
// pressed, or null when the ray met nothing (or there is no main camera or world).
SceneObject* PressWorldAt(Vector2 screenPoint);

}  // namespace engine
