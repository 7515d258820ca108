#pragma once
// A canvas on the default screen (1170 × 2532 units at half scale), the input installed, and a
// driver that taps at screen points.
#include <string>

#include "EngineFixture.h"
#include "input/Input.h"
#include "input/TestInputDriver.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/UiObject.h"

namespace quarvel::testing {

class InputFixture : public EngineFixture {
 protected:
  InputFixture() { engine::Input::Install(runtime()); }

  struct TestButton {
    engine::Button* button;
    engine::Image* image;
    int* clicks;
    engine::Button::Listener counting;  // the listener that counts the clicks
    engine::RectangleTransform& Rect() const { return *engine::RectangleOf(button->Owner()); }
  };

  // An image with a button that counts its clicks, size units at `position` from the centre.
  TestButton MakeButton(const std::string& name, engine::SceneObject* parent, engine::Vector2 position,
                        engine::Vector2 size = {300, 200}) {
    engine::SceneObject& object = engine::CreateUiObject(name, parent ? parent : &canvas.Owner());
    auto* rt = engine::RectangleOf(object);
    rt->SetAnchoredPosition(position);
    rt->SetSizeDelta(size);
    auto& image = object.AddComponent<engine::Image>();
    auto& button = object.AddComponent<engine::Button>();
    button.SetTargetGraphic(&image);
    clickCounts.push_back(std::make_unique<int>(0));
    int* counter = clickCounts.back().get();
    auto counting = engine::Delegate<void()>::Lambda([counter] { ++*counter; });
    button.Clicked().Add(counting);
    return {&button, &image, counter, counting};
  }

  engine::Canvas& canvas = engine::CreateScreenCanvas("Canvas");
  engine::TestInputDriver driver{runtime(), &clock()};
  std::vector<std::unique_ptr<int>> clickCounts;
};

}  // namespace quarvel::testing
