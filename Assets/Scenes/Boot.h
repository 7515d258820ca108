#pragma once
// The first scene: only the SDK bootstrap, which builds the boot screen itself and survives every
// later scene as the one live instance.
namespace quarvel {

// Registers the scene's builder under SdkBootstrap::BootScene.
void RegisterBoot();
void BuildBoot();

}  // namespace quarvel
