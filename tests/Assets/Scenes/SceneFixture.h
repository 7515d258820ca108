#pragma once
// The gameplay scene's world as the game starts it: the game's fresh services, physics, and
// input whose presses on the world reach the objects under them, with the scene registered.
#include "../Scripts/GameServicesFixture.h"
#include "Scenes/TripleMatchLumo.h"
#include "Util/RandomSource.h"
#include "input/Input.h"
#include "physics/PhysicsWorld.h"
#include "physics/WorldPress.h"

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

  ~SceneFixture() override {
    RandomSource::SetSeedOverride(std::nullopt);
  }
};

}  // namespace quarvel::testing
