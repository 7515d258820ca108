/*
 * Registers the builder of the boot scene, which creates a single object that carries the
 * SdkBootstrap component.
 */
#include "Scenes/Boot.h"

#include <string>

#include "Sdk/SdkBootstrap.h"
#include "core/Scenes.h"
#include "core/SceneObject.h"

namespace quarvel {

void BuildBoot() { engine::SceneObject::Create("SdkBootstrap").AddComponent<SdkBootstrap>(); }

void RegisterBoot() { engine::Scenes::Register(std::string(SdkBootstrap::BootScene), BuildBoot); }

}  // namespace quarvel
