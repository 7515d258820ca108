#pragma once
// The scene's lighting and the clear colour used when no camera is drawing.
//
// One directional light and an ambient term light every mesh. The direction is the way the light
// travels (from the light into the scene), in world space.
#include "core/Math.h"

namespace engine {

class RenderSettings {
 public:
  // Fills the screen when there is no main camera (a camera clears with its background colour).
  static Color ClearColor();
  static void SetClearColor(Color color);

  static Vector3 LightDirection();
  // A zero vector is refused (the light keeps its direction); others are normalised.
  static void SetLightDirection(Vector3 direction);
  static Color LightColor();
  static void SetLightColor(Color color);
  static Color AmbientColor();
  static void SetAmbientColor(Color color);

  // Back to the defaults (test fixtures).
  static void Reset();
};

}  // namespace engine
