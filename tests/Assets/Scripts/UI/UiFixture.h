#pragma once
// A code-built screen's world: the game's fresh services, input routed to the UI, one full-screen
// canvas to build on, and a driver that taps where things are on screen.
#include <string_view>

#include "../GameServicesFixture.h"
#include "core/SceneObject.h"
#include "input/Input.h"
#include "input/TestInputDriver.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/RectangleTransform.h"
#include "ui/UiObject.h"
#include "ui/UiText.h"

namespace quarvel::testing {

class UiFixture : public GameServicesFixture {
 protected:
  UiFixture() : driver(runtime(), &clock()) {
    engine::Input::Install(runtime());
    canvas = &engine::CreateScreenCanvas("Canvas");
  }
  ~UiFixture() override { engine::Input::Reset(); }

  engine::RectangleTransform& CanvasRect() const { return canvas->Rectangle(); }

  // The object at a path under root, failing the test when it is not there.
  static engine::SceneObject& At(const engine::SceneObject& root, std::string_view path) {
    engine::SceneObject* found = root.Find(path);
    EXPECT_NE(found, nullptr) << "no " << path << " under " << root.Name();
    return found ? *found : const_cast<engine::SceneObject&>(root);
  }
  void Tap(const engine::SceneObject& object) { driver.TapCentreOf(*engine::RectangleOf(object)); }
  // The text of the first label under an object.
  static std::string TextOf(const engine::SceneObject& object) {
    auto* text = object.GetComponentInChildren<engine::UiText>(true);
    return text ? text->Text() : "<no text>";
  }

  engine::TestInputDriver driver;
  engine::Canvas* canvas = nullptr;
};

}  // namespace quarvel::testing
