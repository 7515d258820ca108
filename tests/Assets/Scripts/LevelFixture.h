/*
 * Builds the scene that the level tests share and wires its components by hand through their
 * public fields. The constructor makes what every test needs; a test then calls MakeTray for the
 * tray alone or MakeLevel for the whole screen, and MakeGoalsPad after that if it wants visible
 * goals. Objects reach the tray by two paths: Tap goes through the controller, as in play, while
 * Insert offers an icon to the tray directly. Settle then lets the icons finish moving before a
 * test looks at the result.
 */
#pragma once
// A level screen without the level: a canvas with the tray, the object pool, the flying-icon
// template, the animation controller and a main camera, over the game's fresh services.
#include <memory>
#include <string>
#include <vector>

#include "Animation/AnimationController.h"
#include "Animation/AnimationSettings.h"
#include "GameServicesFixture.h"
#include "LevelEngine/LevelController.h"
#include "LevelEngine/LevelGoals.h"
#include "LevelEngine/LevelTimer.h"
#include "Logic/MatchingPad.h"
#include "Logic/MatchingPadCell.h"
#include "Matchers/MatchingObject.h"
#include "UI/EndLevelScreen.h"
#include "UI/MatchingFlyingIcon.h"
#include "UI/UI.h"
#include "UI/UICurtain.h"
#include "UI/UIGoal.h"
#include "UI/UIGoalsPad.h"
#include "UI/UIGoalsPadCell.h"
#include "UI/UITimer.h"
#include "Util/ObjectPooler.h"
#include "core/SceneObject.h"
#include "core/Template.h"
#include "scene/Camera.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/UiObject.h"
#include "ui/UiText.h"

namespace quarvel::testing {

class LevelFixture : public GameServicesFixture {
 protected:
  // Used for both the tray's width and the cell positions, so that the cells exactly fill the
  // tray.
  static constexpr float CellSpacing = 150.0f;

  LevelFixture() {
    // The settings are static, so values changed by an earlier test have to be cleared before
    // anything here reads them.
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
      // Alpha 0 makes a new icon start out invisible.
      image.SetColor(engine::Color{1, 1, 1, 0});
      root.AddComponent<MatchingFlyingIcon>().Icon = &image;
    });
    auto& controllerObject = engine::SceneObject::Create("AnimationController");
    animation = &controllerObject.AddComponent<AnimationController>();
    animation->UI = ui;
    animation->FlyerTemplate = flyerTemplate;
    // NewIcon uses this object as the tapped one. It is never pressed itself, so one object can
    // serve for many icons.
    spawner = &engine::SceneObject::Create("Spawner").AddComponent<MatchingObject>();
  }

  // A whole level screen: the tray, the goals, the timer with its text, the curtain, the end
  // screen with a continue button, and the controller wired to them.
  LevelController& MakeLevel(int cells) {
    // The tray comes first because the controller is given the pointer further down.
    MakeTray(cells);
    auto& levelObject = engine::SceneObject::Create("Level");
    goals = &levelObject.AddComponent<LevelGoals>();
    timer = &levelObject.AddComponent<LevelTimer>();
    auto& timerText = engine::CreateUiObject("TimerText", &canvas->Owner());
    uiTimer = &timerText.AddComponent<UITimer>();
    uiTimer->timer = &timerText.AddComponent<engine::UiText>();
    timer->uiTimer = uiTimer;

    auto& curtainObject = engine::CreateUiObject("Curtain", &canvas->Owner());
    curtainImage = &curtainObject.AddComponent<engine::Image>();
    // The curtain starts out fully transparent and inactive, so a level begins with nothing
    // covering it.
    curtainImage->SetColor(engine::Color{0, 0, 0, 0});
    curtain = &curtainObject.AddComponent<UICurtain>();
    curtainObject.SetActive(false);
    animation->UICurtain = curtain;

    auto& screenObject = engine::CreateUiObject("EndLevelScreen", &canvas->Owner());
    endScreen = &screenObject.AddComponent<EndLevelScreen>();
    auto& ribbon = engine::CreateUiObject("Ribbon", &screenObject);
    endScreen->Ribbon = &ribbon.AddComponent<engine::Image>();
    endScreen->RibbonText = &engine::CreateUiObject("RibbonText", &ribbon).AddComponent<engine::UiText>();
    auto& timeLeft = engine::CreateUiObject("TimeLeft", &screenObject);
    endScreen->TimeLeft = &timeLeft;
    endScreen->TimeLeft_Text = &engine::CreateUiObject("TimeLeftText", &timeLeft).AddComponent<engine::UiText>();
    auto& continueObject = engine::CreateUiObject("ContinueButton", &screenObject);
    endScreen->ContinueButton = &continueObject.AddComponent<engine::Image>();
    // The end screen's field points to the image; the button that takes the press sits on the same
    // object.
    continueObject.AddComponent<engine::Button>();
    animation->EndLevelScreen = endScreen;

    // Comes last, when the tray, the goals and the timer it points to exist.
    controller = &levelObject.AddComponent<LevelController>();
    controller->animationController = animation;
    controller->MatchingPad = tray;
    controller->Goals = goals;
    controller->Timer = timer;
    return *controller;
  }

  // The goals pad with n cells, wired to the goals (MakeLevel first).
  UIGoalsPad& MakeGoalsPad(int n) {
    // The template is kept in a member as well as handed to the animation controller, so the
    // fixture holds it for the whole test.
    goalTemplate = std::make_shared<engine::Template>("Goal", [](engine::SceneObject& root) {
      root.ReplaceTransform<engine::RectangleTransform>().SetSizeDelta({140, 140});
      auto& goal = root.AddComponent<UIGoal>();
      auto& image = engine::CreateUiObject("Icon", &root).AddComponent<engine::Image>();
      image.Rectangle().SetSizeDelta({120, 120});
      goal.Icon = &image;
      goal.counterText = &engine::CreateUiObject("Counter", &root).AddComponent<engine::UiText>();
      goal.achieved = &engine::CreateUiObject("Tick", &root).AddComponent<engine::Image>();
      // The tick is there from the start but invisible through its alpha of 0.
      goal.achieved->SetColor(engine::Color{1, 1, 1, 0});
    });
    animation->UIGoalTemplate = goalTemplate;
    auto& padObject = engine::CreateUiObject("GoalsPad", &canvas->Owner());
    engine::RectangleOf(padObject)->SetAnchoredPosition({0, 1000});
    goalsPad = &padObject.AddComponent<UIGoalsPad>();
    goalsPad->animationController = animation;
    for (int i = 0; i < n; ++i) {
      auto& cellObject = engine::CreateUiObject("GoalCell" + std::to_string(i), &padObject);
      // The cells run to the right from the pad's own position, 200 apart: 0, 200, 400 for three
      // cells. Unlike the tray's cells, they are not centred.
      engine::RectangleOf(cellObject)->SetAnchoredPosition({200.0f * static_cast<float>(i), 0});
      goalsPad->Cells.push_back(&cellObject.AddComponent<UIGoalsPadCell>());
    }
    // This is why MakeLevel must run first: goals is null until then.
    goals->UIGoalsPad = goalsPad;
    return *goalsPad;
  }

  // A tappable object of the bowl that reports to the controller.
  MatchingObject& MakeObject(MatchingType type) {
    // The object has no collider and no parent, so no ray finds it; DeliverPress is the way to
    // press it.
    auto& o = engine::SceneObject::Create("Object");
    auto& m = o.AddComponent<MatchingObject>();
    m.type = type;
    // The controller is looked up when the press arrives, not when the object is made, so it has
    // to exist by the time of the press.
    m.clickCallback = [this](MatchingObject& pressed) { controller->OnMatchingObjectClick(pressed); };
    return m;
  }
  // Presses a new object of that kind.
  MatchingObject& Tap(MatchingType type) {
    MatchingObject& o = MakeObject(type);
    // An accepted press marks the object for destruction, so use the returned reference before
    // stepping further.
    o.DeliverPress();
    return o;
  }

  // Looks at the screen's own active flag, whatever the state of its parents.
  bool EndScreenShown() const { return endScreen->Owner().ActiveSelf(); }

  // A tray of n cells, centred at the bottom of the canvas.
  MatchingPad& MakeTray(int n) {
    auto& trayObject = engine::CreateUiObject("Tray", &canvas->Owner());
    engine::RectangleOf(trayObject)->SetAnchoredPosition({0, -900});
    engine::RectangleOf(trayObject)->SetSizeDelta({CellSpacing * static_cast<float>(n), 160});
    tray = &trayObject.AddComponent<MatchingPad>();
    tray->AnimationController = animation;
    for (int i = 0; i < n; ++i) {
      auto& cellObject = engine::CreateUiObject("Cell" + std::to_string(i), &trayObject);
      // Dividing by 2.0f keeps the half for even counts: 3 cells lie at -150, 0 and 150, and 4
      // cells at -225, -75, 75 and 225.
      engine::RectangleOf(cellObject)->SetAnchoredPosition({CellSpacing * (static_cast<float>(i) - (n - 1) / 2.0f), 0});
      tray->cells.push_back(&cellObject.AddComponent<MatchingPadCell>());
    }
    return *tray;
  }

  // A flying icon made the way a tap makes one.
  MatchingFlyingIcon& NewIcon(MatchingType type) {
    // The kind has to be set before the transit, since the icon is made from this object.
    spawner->type = type;
    MatchingFlyingIcon* icon = animation->TransitFromObjectToUI(*spawner);
    EXPECT_NE(icon, nullptr);
    return *icon;
  }

  // Offers a new icon of that kind to the tray; a refused one goes back to the pool.
  bool Insert(MatchingType type, bool* matchedOut = nullptr) {
    MatchingFlyingIcon& icon = NewIcon(type);
    // Starts as true, so that a false handed to the caller must have been written by the tray.
    bool matched = true;
    const bool placed = tray->InsertNewObject(icon, matched);
    // A refused icon is in no cell, so it would otherwise be left over in the scene and could be
    // counted by AnyFlying.
    if (!placed) icon.ResetAndReturn();
    if (matchedOut) *matchedOut = matched;
    return placed;
  }

  // Gives the kinds that the cells themselves record, from left to right. These can differ from
  // FlyerKinds, which asks the icons, so tests can check both.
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
    // Searches the whole runtime and not just the tray, so icons on their way to a cell or
    // elsewhere count too. A hatching icon counts as moving even when it is not flying.
    for (MatchingFlyingIcon* icon : runtime().FindComponents<MatchingFlyingIcon>())
      if (icon->IsFlying() || icon->isHatching) return true;
    return false;
  }
  // Frames until no icon is moving (at most seconds of them).
  void Settle(double seconds = 2.0) {
    // The limit is measured on the fixture's clock, which Step advances. Reaching it is not
    // reported, so a test that depends on all icons being at rest should check AnyFlying itself.
    const double end = clock().Now() + seconds;
    while (AnyFlying() && clock().Now() < end) Step();
  }

  // The raw pointers refer to components owned by their scene objects and are not deleted here.
  engine::SceneObject* cameraObject = nullptr;
  engine::Canvas* canvas = nullptr;
  quarvel::UI* ui = nullptr;
  ObjectPooler* pooler = nullptr;
  std::shared_ptr<engine::Template> flyerTemplate;
  AnimationController* animation = nullptr;
  MatchingObject* spawner = nullptr;
  // From here on the pointers are null until MakeTray, MakeLevel or MakeGoalsPad fills them.
  MatchingPad* tray = nullptr;
  LevelGoals* goals = nullptr;
  LevelTimer* timer = nullptr;
  UITimer* uiTimer = nullptr;
  UICurtain* curtain = nullptr;
  engine::Image* curtainImage = nullptr;
  EndLevelScreen* endScreen = nullptr;
  LevelController* controller = nullptr;
  std::shared_ptr<engine::Template> goalTemplate;
  UIGoalsPad* goalsPad = nullptr;
};

}  // namespace quarvel::testing
