#include "app/StateSystems.h"

#include "resources/MeshCache.h"

namespace engine {

void InstallStateSystems(Runtime& runtime) { MeshCache::Install(runtime); }

}  // namespace engine
