#pragma once
// One booster button of the pad: its icon and a counter label made by the code ("+" and a dimmed
// icon when none is left, else the count).
#include <functional>
#include <memory>

#include "core/Component.h"
#include "ui/Sprite.h"

namespace engine {
class Button;
class Image;
class SceneObject;
class UiText;
}  // namespace engine

namespace quarvel {

struct SpriteLibrary;

class UIBoostersPadCell : public engine::Component {
 public:
  static constexpr float EmptyIconAlpha = 0.6f;

  engine::Button* Button = nullptr;
  engine::Image* Icon = nullptr;
  engine::SceneObject* CounterText = nullptr;  // the scene's counter element, switched off by the code
  std::shared_ptr<const quarvel::SpriteLibrary> SpriteLibrary;
  std::function<void(UIBoostersPadCell&)> ClickCallback;

  void Build(std::shared_ptr<const engine::Sprite> icon, int count, std::function<void(UIBoostersPadCell&)> callback);
  void SetCount(int value);
  int Counter() const { return counter; }
  engine::UiText* CounterLabel() const { return counterLabel; }
  // The button's click (wired in the scene).
  void OnClick();

 private:
  int counter = 0;
  engine::UiText* counterLabel = nullptr;
};

}  // namespace quarvel
