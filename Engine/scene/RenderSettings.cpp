/*
 * Holds the scene's light and clear colours in one shared object behind static accessors, with no
 * locking.
 */
#include "scene/RenderSettings.h"

#include <glm/geometric.hpp>

namespace engine {
namespace {

struct Settings {
  Color clear{0.12f, 0.12f, 0.14f, 1.0f};
  // From above, a little from the front left, so that tops are bright and sides differ.
  Vector3 lightDirection = glm::normalize(Vector3(0.35f, -1.0f, 0.45f));
  Color light{0.85f, 0.83f, 0.78f, 1.0f};
  Color ambient{0.38f, 0.40f, 0.46f, 1.0f};
};

// The defaults are built on the first call, so other static initialisers may use the settings.
Settings& State() {
  static Settings settings;
  return settings;
}

}  // namespace

Color RenderSettings::ClearColor() { return State().clear; }
void RenderSettings::SetClearColor(Color color) { State().clear = color; }
Vector3 RenderSettings::LightDirection() { return State().lightDirection; }
void RenderSettings::SetLightDirection(Vector3 direction) {
  // Normalising a vector this short would divide by nearly zero and could spread NaN into the
  // lighting.
  if (glm::length(direction) < 1e-6f) return;
  State().lightDirection = glm::normalize(direction);
}
Color RenderSettings::LightColor() { return State().light; }
void RenderSettings::SetLightColor(Color color) { State().light = color; }
Color RenderSettings::AmbientColor() { return State().ambient; }
void RenderSettings::SetAmbientColor(Color color) { State().ambient = color; }
// A fresh Settings carries every default, so a new field is reset without a change here.
void RenderSettings::Reset() { State() = Settings{}; }

}  // namespace engine
