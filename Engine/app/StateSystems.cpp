#include "app/StateSystems.h"

#include "resources/MeshCache.h"
#include "scene/RenderSettings.h"

namespace engine {

void InstallStateSystems(Runtime& runtime) {
  MeshCache::Install(runtime);
  RenderSettings::Install(runtime);
}

}  // namespace engine
