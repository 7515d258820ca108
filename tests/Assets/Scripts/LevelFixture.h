#pragma once
// A level screen without the level: a canvas with the tray, the object pool, the flying-icon
// template, the animation controller and a main camera, on the engine fixture's manual clock.
#include <memory>
#include <string>
#include <vector>

#include "Animation/AnimationController.h"
#include "Animation/AnimationSettings.h"
#include "EngineFixture.h"
#include "Logic/MatchingPad.h"
#include "Logic/MatchingPadCell.h"
#include "Matchers/MatchingObject.h"
#include "UI/MatchingFlyingIcon.h"
#include "UI/UI.h"
#include "Util/ObjectPooler.h"
#include "core/Camera.h"
#include "core/SceneObject.h"
#include "core/Template.h"
#include "tween/Tweens.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/UiObject.h"

namespace quarvel::testing {

class LevelFixture : public EngineFixture {
 protected:
  static constexpr float CellSpacing = 150.0f;

  LevelFixture() {
    engine::Tweens::Install(runtime());
    AnimationSettings::Reset();
    cameraObject = &engine::SceneObject::Create("Main Camera");
    cameraObject->GetTransform().SetPosition({0, 0, -10});
    cameraObject->AddComponent<engine::Camera>().SetMain(true);
    canvas = &engine::CreateScreenCanvas("Canvas");
    ui = &canvas->Owner().AddComponent<quarvel::UI>();
    pooler = &engine::SceneObject::Create("Pool").AddComponent<ObjectPooler>();
    flyerTemplate = std::make_shared<engine::Template>("Flyer", [](engine::SceneObject& root) {
      auto& rect = root.ReplaceTransform<engine::RectangleTransform>();
      rect.SetSizeDelta({120, 120});
      auto& image = engine::CreateUiObject("Icon", &root).AddComponent<engine::Image>();
      image.Rectangle().SetSizeDelta({120, 120});
      image.SetColor(engine::Color{1, 1, 1, 0});
      root.AddComponent<MatchingFlyingIcon>().Icon = &image;
    });
    auto& controllerObject = engine::SceneObject::Create("AnimationController");
    animation = &controllerObject.AddComponent<AnimationController>();
    animation->UI = ui;
    animation->FlyerTemplate = flyerTemplate;
    spawner = &engine::SceneObject::Create("Spawner").AddComponent<MatchingObject>();
  }

  // A tray of n cells, centred at the bottom of the canvas.
  MatchingPad& MakeTray(int n) {
    auto& trayObject = engine::CreateUiObject("Tray", &canvas->Owner());
    engine::RectangleOf(trayObject)->SetAnchoredPosition({0, -900});
    engine::RectangleOf(trayObject)->SetSizeDelta({CellSpacing * static_cast<float>(n), 160});
    tray = &trayObject.AddComponent<MatchingPad>();
    tray->AnimationController = animation;
    for (int i = 0; i < n; ++i) {
      auto& cellObject = engine::CreateUiObject("Cell" + std::to_string(i), &trayObject);
      engine::RectangleOf(cellObject)->SetAnchoredPosition({CellSpacing * (static_cast<float>(i) - (n - 1) / 2.0f), 0});
      tray->cells.push_back(&cellObject.AddComponent<MatchingPadCell>());
    }
    return *tray;
  }

  // A flying icon made the way a tap makes one.
  MatchingFlyingIcon& NewIcon(MatchingType type) {
    spawner->type = type;
    MatchingFlyingIcon* icon = animation->TransitFromObjectToUI(*spawner);
    EXPECT_NE(icon, nullptr);
    return *icon;
  }

  // Offers a new icon of that kind to the tray; a refused one goes back to the pool.
  bool Insert(MatchingType type, bool* matchedOut = nullptr) {
    MatchingFlyingIcon& icon = NewIcon(type);
    bool matched = true;
    const bool placed = tray->InsertNewObject(icon, matched);
    if (!placed) icon.ResetAndReturn();
    if (matchedOut) *matchedOut = matched;
    return placed;
  }

  std::vector<MatchingType> Types() const {
    std::vector<MatchingType> out;
    for (const MatchingPadCell* c : tray->cells) out.push_back(c->type);
    return out;
  }
  // The kinds of the icons that the cells hold (EMPTY for none).
  std::vector<MatchingType> FlyerKinds() const {
    std::vector<MatchingType> out;
    for (const MatchingPadCell* c : tray->cells) out.push_back(c->flyer ? c->flyer->type : MatchingType::EMPTY);
    return out;
  }
  bool AnyFlying() {
    for (MatchingFlyingIcon* icon : runtime().FindComponents<MatchingFlyingIcon>())
      if (icon->IsFlying() || icon->isHatching) return true;
    return false;
  }
  // Frames until no icon is moving (at most seconds of them).
  void Settle(double seconds = 2.0) {
    const double end = clock().Now() + seconds;
    while (AnyFlying() && clock().Now() < end) Step();
  }

  engine::SceneObject* cameraObject = nullptr;
  engine::Canvas* canvas = nullptr;
  quarvel::UI* ui = nullptr;
  ObjectPooler* pooler = nullptr;
  std::shared_ptr<engine::Template> flyerTemplate;
  AnimationController* animation = nullptr;
  MatchingObject* spawner = nullptr;
  MatchingPad* tray = nullptr;
};

}  // namespace quarvel::testing
