#include "Scenes/Boot.h"

#include <string>

#include "LevelEngine/LevelContentWarmUp.h"
#include "Sdk/SdkBootstrap.h"
#include "core/SceneObject.h"
#include "core/Scenes.h"

namespace quarvel {

void BuildBoot() {
  auto& bootstrap = engine::SceneObject::Create("SdkBootstrap");
  bootstrap.AddComponent<SdkBootstrap>();
  // The sign-in takes a moment: the level's content is loaded meanwhile (and in the menu after).
  bootstrap.AddComponent<LevelContentWarmUp>();
}

void RegisterBoot() { engine::Scenes::Register(std::string(SdkBootstrap::BootScene), BuildBoot); }

}  // namespace quarvel
