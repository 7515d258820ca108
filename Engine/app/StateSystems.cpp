#include "app/StateSystems.h"

#include "core/Screen.h"
#include "resources/AssetPaths.h"
#include "resources/MeshCache.h"
#include "resources/Preferences.h"
#include "resources/Resources.h"
#include "scene/RenderSettings.h"

namespace engine {

void InstallStateSystems(Runtime& runtime) {
  Screen::Install(runtime);
  AssetPaths::Install(runtime);
  MeshCache::Install(runtime);
  RenderSettings::Install(runtime);
  Preferences::Install(runtime);
  Resources::Install(runtime);
}

}  // namespace engine
