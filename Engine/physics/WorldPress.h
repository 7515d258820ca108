#pragma once
// Presses on 3D objects: a press at a screen point that the UI did not take goes down a ray
// from the main camera to the first body, and every component of that body's object gets the
// press call.
#include "core/Math.h"

namespace engine {

class SceneObject;

// screenPoint is in pixels from the bottom-left corner of the screen. Returns the object
// pressed, or null when the ray met nothing (or there is no main camera or world).
SceneObject* PressWorldAt(Vector2 screenPoint);

}  // namespace engine
