/*
 * Keeps the lighting and clear colour in one Settings value held by a StateSystem. Getters copy a
 * field out of Read(), and setters pass a small function to Modify() that changes the field in
 * place. Colours are stored as given, while directions go through SetDirection and strengths are
 * clamped, so code that reads them can count on unit vectors and a 0 to 1 range.
 */
#include "scene/RenderSettings.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "core/StateSystem.h"

namespace engine {
namespace {

// The initialisers here are the defaults that Reset restores, so a new field needs its default
// here and nothing more in Reset.
struct Settings {
  Color clear{0.12f, 0.12f, 0.14f, 1.0f};
  // From above, a little from the front left, so that tops are bright and sides differ.
  Vector3 lightDirection = glm::normalize(Vector3(0.35f, -1.0f, 0.45f));
  Color light{0.85f, 0.83f, 0.78f, 1.0f};
  Color ambient{0.38f, 0.40f, 0.46f, 1.0f};
  // Low from the back right, cool and weak: it keeps the sides the key light misses from going flat.
  Vector3 fillDirection = glm::normalize(Vector3(-0.6f, -0.35f, -0.7f));
  Color fill{0.16f, 0.18f, 0.24f, 1.0f};
  // At 0.75 a full shadow leaves a quarter of the key light.
  float shadowStrength = 0.75f;
  float outlineStrength = 0.45f;
};

using SettingsSystem = StateSystem<Settings>;

const Settings& Read() { return SettingsSystem::Read(); }

// Lengths under 1e-6 leave the target alone, since normalising a zero vector would divide by zero
// and store NaN; a NaN direction fails the comparison as well. (0, -2, 0) is stored as (0, -1, 0).
void SetDirection(Vector3& target, Vector3 direction) {
  if (glm::length(direction) >= 1e-6f) target = glm::normalize(direction);
}

}  // namespace

void RenderSettings::Install(Runtime& runtime) { SettingsSystem::Install(runtime); }

Color RenderSettings::ClearColor() { return Read().clear; }
void RenderSettings::SetClearColor(Color color) {
  SettingsSystem::Modify([&](Settings& s) { s.clear = color; });
}
Vector3 RenderSettings::LightDirection() { return Read().lightDirection; }
void RenderSettings::SetLightDirection(Vector3 direction) {
  SettingsSystem::Modify([&](Settings& s) { SetDirection(s.lightDirection, direction); });
}
Color RenderSettings::LightColor() { return Read().light; }
void RenderSettings::SetLightColor(Color color) {
  SettingsSystem::Modify([&](Settings& s) { s.light = color; });
}
Color RenderSettings::AmbientColor() { return Read().ambient; }
void RenderSettings::SetAmbientColor(Color color) {
  SettingsSystem::Modify([&](Settings& s) { s.ambient = color; });
}
Vector3 RenderSettings::FillLightDirection() { return Read().fillDirection; }
void RenderSettings::SetFillLightDirection(Vector3 direction) {
  SettingsSystem::Modify([&](Settings& s) { SetDirection(s.fillDirection, direction); });
}
Color RenderSettings::FillLightColor() { return Read().fill; }
void RenderSettings::SetFillLightColor(Color color) {
  SettingsSystem::Modify([&](Settings& s) { s.fill = color; });
}
float RenderSettings::ShadowStrength() { return Read().shadowStrength; }
void RenderSettings::SetShadowStrength(float strength) {
  // A strength of 1.5 is stored as 1 and one of -0.2 as 0.
  SettingsSystem::Modify([&](Settings& s) { s.shadowStrength = std::clamp(strength, 0.0f, 1.0f); });
}
float RenderSettings::OutlineStrength() { return Read().outlineStrength; }
void RenderSettings::SetOutlineStrength(float strength) {
  SettingsSystem::Modify([&](Settings& s) { s.outlineStrength = std::clamp(strength, 0.0f, 1.0f); });
}
void RenderSettings::Reset() {
  SettingsSystem::Modify([](Settings& s) { s = Settings{}; });
}

}  // namespace engine
