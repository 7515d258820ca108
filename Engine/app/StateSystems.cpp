#include "app/StateSystems.h"

#include "resources/MeshCache.h"
#include "resources/Preferences.h"
#include "scene/RenderSettings.h"

namespace engine {

void InstallStateSystems(Runtime& runtime) {
  MeshCache::Install(runtime);
  RenderSettings::Install(runtime);
  Preferences::Install(runtime);
}

}  // namespace engine
