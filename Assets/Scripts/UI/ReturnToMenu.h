#pragma once
// Leaves the level for the main menu: the curtain fades in fully, then "MainMenu" replaces the
// gameplay scene.
#include "core/Component.h"

namespace quarvel {

class UICurtain;

class ReturnToMenu : public engine::Component {
 public:
  static constexpr float FadeSeconds = 0.5f;

  quarvel::UICurtain* Curtain = nullptr;

  // Public so that scene buttons (the end screen's close button) can be bound to it.
  void OnReturnButtonClick();
};

}  // namespace quarvel
