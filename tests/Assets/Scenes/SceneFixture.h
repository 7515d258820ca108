#pragma once
// The gameplay scene's world as the game starts it: the game's fresh services, physics, and
// input whose presses on the world reach the objects under them, with the scene registered, and
// a driver that taps where things are on screen.
#include <memory>
#include <string>
#include <vector>
#include "../Scripts/GameServicesFixture.h"

#include "LevelEngine/Level.h"
#include "LevelEngine/LevelController.h"
#include "LevelEngine/LevelToLoad.h"
#include "Matchers/MatchingObject.h"
#include "Scenes/TripleMatchLumo.h"
#include "Util/RandomSource.h"
#include "core/Scenes.h"
#include "input/Input.h"
#include "input/TestInputDriver.h"
#include "physics/PhysicsWorld.h"
#include "physics/WorldPress.h"
#include "scene/Camera.h"
#include "ui/RectangleTransform.h"

namespace quarvel::testing {

class SceneFixture : public GameServicesFixture {
 protected:
  SceneFixture() {
    // The heap falls the same way in every run, so a test never depends on where it landed.
    RandomSource::SetSeedOverride(1);
    engine::PhysicsWorld::Install(runtime());
    engine::Input::Install(runtime());
    engine::Input::SetWorldPressHandler([](engine::Vector2 p) { engine::PressWorldAt(p); });
    RegisterTripleMatchLumo();
  }

  ~SceneFixture() override { RandomSource::SetSeedOverride(std::nullopt); }
  // Loads the gameplay scene with the level handed over (or the frontier level without one).
  void LoadLevel(std::shared_ptr<Level> level = nullptr, int index = 0) {
    if (level) {
      LevelToLoad::level = std::move(level);
      LevelToLoad::index = index;
    }
    engine::Scenes::LoadAsync(std::string(TripleMatchLumoScene));
    Step();
    controller = runtime().FindComponent<LevelController>();
    ASSERT_NE(controller, nullptr);
  }
  std::vector<MatchingObject*> InBowl() {
    std::vector<MatchingObject*> out;
    for (MatchingObject* o : runtime().FindComponents<MatchingObject>())
      if (!o->Owner().IsDestroying()) out.push_back(o);
    return out;
  }
  int Count(MatchingType type) {
    int n = 0;
    for (MatchingObject* o : InBowl()) n += o->type == type;
    return n;
  }
  // Taps objects of that kind where they are on screen until n taps were accepted, trying them
  // in turn (one may lie under another).
  void TapKind(MatchingType type, int n) {
    for (int guard = 0; n > 0 && guard < 60; ++guard) {
      std::vector<MatchingObject*> ofKind;
      for (MatchingObject* o : InBowl())
        if (o->type == type) ofKind.push_back(o);
      if (ofKind.empty()) break;
      const MatchingObject* o = ofKind[static_cast<std::size_t>(guard) % ofKind.size()];
      const engine::Vector3 s = engine::Camera::Main()->WorldToScreenPoint(o->GetTransform().Position());
      driver.Tap({s.x, s.y});
      if (Count(type) < static_cast<int>(ofKind.size())) --n;
    }
    ASSERT_EQ(n, 0) << "could not reach enough objects of the kind";
  }
  // Presses n objects of that kind the way the input's world press does, wherever they lie.
  void PressKind(MatchingType type, int n) {
    for (MatchingObject* o : InBowl())
      if (n > 0 && o->type == type) {
        o->DeliverPress();
        --n;
      }
    ASSERT_EQ(n, 0) << "not enough objects of the kind";
  }
  // Taps the centre of an object's rectangle.
  void Tap(const engine::SceneObject& object) { driver.TapCentreOf(*engine::RectangleOf(object)); }

  engine::TestInputDriver driver{runtime(), &clock()};
  LevelController* controller = nullptr;
};

}  // namespace quarvel::testing
