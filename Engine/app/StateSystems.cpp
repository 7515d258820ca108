/*
 * Passes the one runtime it is given to each state-keeping class's own Install in turn; it holds
 * no state itself, so a class added here reaches every caller of this function.
 */
#include "app/StateSystems.h"

#include "core/Application.h"
#include "core/Screen.h"
#include "resources/AssetPaths.h"
#include "resources/MeshCache.h"
#include "resources/Preferences.h"
#include "resources/Resources.h"
#include "scene/RenderSettings.h"
#include "ui/Button.h"

namespace engine {

void InstallStateSystems(Runtime& runtime) {
  Application::Install(runtime);
  Screen::Install(runtime);
  AssetPaths::Install(runtime);
  MeshCache::Install(runtime);
  RenderSettings::Install(runtime);
  Preferences::Install(runtime);
  Resources::Install(runtime);
  Button::Install(runtime);
}

}  // namespace engine
