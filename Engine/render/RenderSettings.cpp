/*
 * Keeps one process-wide set of lighting values behind static accessors. Getters and setters all
 * go through the same function-local instance, so a change shows in the next read. Directions are
 * stored at unit length and the two strengths within 0 to 1, while colours are kept exactly as
 * given.
 */
#include "render/RenderSettings.h"

#include <algorithm>

#include <glm/geometric.hpp>

namespace engine {
namespace {

struct Settings {
  Color clear{0.12f, 0.12f, 0.14f, 1.0f};
  // From above, a little from the front left, so that tops are bright and sides differ.
  Vector3 lightDirection = glm::normalize(Vector3(0.35f, -1.0f, 0.45f));
  Color light{0.85f, 0.83f, 0.78f, 1.0f};
  Color ambient{0.38f, 0.40f, 0.46f, 1.0f};
  // Low from the back right, cool and weak: it keeps the sides the key light misses from going flat.
  Vector3 fillDirection = glm::normalize(Vector3(-0.6f, -0.35f, -0.7f));
  Color fill{0.16f, 0.18f, 0.24f, 1.0f};
  float shadowStrength = 0.75f;
  float outlineStrength = 0.45f;
};

// Leaves the target alone when the length is under 1e-6, where normalising would divide by almost
// nothing; a NaN length fails the comparison as well. (0, -2, 0) is stored as (0, -1, 0).
void SetDirection(Vector3& target, Vector3 direction) {
  if (glm::length(direction) >= 1e-6f) target = glm::normalize(direction);
}

// Built on the first call, so it exists even for a caller that runs during static initialisation.
Settings& State() {
  static Settings settings;
  return settings;
}

}  // namespace

Color RenderSettings::ClearColor() { return State().clear; }
void RenderSettings::SetClearColor(Color color) { State().clear = color; }
Vector3 RenderSettings::LightDirection() { return State().lightDirection; }
void RenderSettings::SetLightDirection(Vector3 direction) { SetDirection(State().lightDirection, direction); }
Color RenderSettings::LightColor() { return State().light; }
void RenderSettings::SetLightColor(Color color) { State().light = color; }
Color RenderSettings::AmbientColor() { return State().ambient; }
void RenderSettings::SetAmbientColor(Color color) { State().ambient = color; }
Vector3 RenderSettings::FillLightDirection() { return State().fillDirection; }
void RenderSettings::SetFillLightDirection(Vector3 direction) { SetDirection(State().fillDirection, direction); }
Color RenderSettings::FillLightColor() { return State().fill; }
void RenderSettings::SetFillLightColor(Color color) { State().fill = color; }
float RenderSettings::ShadowStrength() { return State().shadowStrength; }
// Out-of-range values are pulled in rather than refused: 1.5 becomes 1 and -0.2 becomes 0.
void RenderSettings::SetShadowStrength(float strength) { State().shadowStrength = std::clamp(strength, 0.0f, 1.0f); }
float RenderSettings::OutlineStrength() { return State().outlineStrength; }
void RenderSettings::SetOutlineStrength(float strength) { State().outlineStrength = std::clamp(strength, 0.0f, 1.0f); }
// Assigning a fresh Settings takes every field back to its initialiser, so a new field is covered
// once it has a default.
void RenderSettings::Reset() { State() = Settings{}; }

}  // namespace engine
