#include "app/StateSystems.h"

#include "resources/AssetPaths.h"
#include "resources/MeshCache.h"
#include "resources/Preferences.h"
#include "scene/RenderSettings.h"

namespace engine {

void InstallStateSystems(Runtime& runtime) {
  AssetPaths::Install(runtime);
  MeshCache::Install(runtime);
  RenderSettings::Install(runtime);
  Preferences::Install(runtime);
}

}  // namespace engine
