#include "MainMenuScene.h"

#include <string>

#include "LevelEngine/LevelContentWarmUp.h"
#include "UI/Kit/UiKit.h"
#include "UI/MainMenu.h"
#include "UI/MainMenuQuit.h"
#include "UI/Palette.h"
#include "core/Log.h"
#include "core/SceneObject.h"
#include "core/Scenes.h"
#include "resources/Resources.h"
#include "scene/Camera.h"
#include "ui/Canvas.h"
#include "ui/Image.h"

namespace quarvel {

void BuildMainMenu() {
  auto& cameraObject = engine::SceneObject::Create("Main Camera");
  auto& camera = cameraObject.AddComponent<engine::Camera>();
  camera.SetMain(true);
  camera.SetBackgroundColor(Palette::Backdrop);

  engine::Canvas& canvas = UiKit::ScreenCanvas("MainMenuCanvas");
  // The backdrop fills the whole screen, safe area or not; the menu itself keeps inside it.
  auto& backdrop = UiKit::Image(canvas.Rectangle(), "Backdrop", nullptr, true);
  UiKit::Stretch(backdrop.Rectangle());
  backdrop.SetTapTarget(false);
  if (auto texture = engine::Resources::LoadTexture("Sprites/Skin/MenuBackdrop")) {
    backdrop.SetSprite(engine::Sprite::FromTexture(std::move(texture)));
  } else {
    engine::Log::Warning("[Menu] Sprites/Skin/MenuBackdrop missing; the menu shows a plain backdrop");
    backdrop.SetColor(Palette::Backdrop);
  }
  canvas.Owner().AddComponent<MainMenu>();
  canvas.Owner().AddComponent<MainMenuQuit>();
  // While the player looks at the menu, the level's content is loaded, so that its first load is quick.
  canvas.Owner().AddComponent<LevelContentWarmUp>();
}

void RegisterMainMenu() { engine::Scenes::Register(std::string(MainMenuScene), BuildMainMenu); }

}  // namespace quarvel
