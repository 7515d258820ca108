#pragma once
// The scene's lighting and the clear colour used when no camera is drawing.
//
// A key light that casts shadows, a fill light from another side and an ambient term light every
// mesh, whose silhouettes darken by the outline strength. A direction is the way the light travels
// (from the light into the scene), in world space.
//
// The settings are a system of the runtime and last as long as it does. Like the runtime's other
// systems, a missing one does nothing: without it every setting reads as its default and a change
// is dropped.
#include "core/Math.h"

namespace engine {

class Runtime;

class RenderSettings {
 public:
  // Gives the runtime the default settings.
  static void Install(Runtime& runtime);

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

  static Vector3 FillLightDirection();
  // A zero vector is refused, as for the key light.
  static void SetFillLightDirection(Vector3 direction);
  static Color FillLightColor();
  static void SetFillLightColor(Color color);

  // How much of the key light a shadow takes away, 0 (no shadows, no shadow pass) to 1.
  static float ShadowStrength();
  static void SetShadowStrength(float strength);
  // How far silhouettes darken, 0 (not at all) to 1 (to black at the very edge).
  static float OutlineStrength();
  static void SetOutlineStrength(float strength);

  // Back to the defaults.
  static void Reset();
};

}  // namespace engine
