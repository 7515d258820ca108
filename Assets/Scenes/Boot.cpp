#include "Scenes/Boot.h"

#include <string>

#include "Sdk/SdkBootstrap.h"
#include "core/SceneObject.h"
#include "core/Scenes.h"

namespace quarvel {

void BuildBoot() { engine::SceneObject::Create("SdkBootstrap").AddComponent<SdkBootstrap>(); }

void RegisterBoot() { engine::Scenes::Register(std::string(SdkBootstrap::BootScene), BuildBoot); }

}  // namespace quarvel
