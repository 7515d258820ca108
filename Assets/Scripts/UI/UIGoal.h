#pragma once
// A goal badge: the kind's picture with the remaining count, or a tick once the goal is met.
#include "UI/UIFlyingIcon.h"

namespace engine {
class UiText;
}

namespace quarvel {

class UIGoal : public UIFlyingIcon {
 public:
  engine::UiText* counterText = nullptr;
  engine::Image* achieved = nullptr;  // the tick: shown by alpha 1, hidden by alpha 0
  bool isHidden = false;              // sent away: its goal is met

  // The count as a decimal number, or the tick (and no number) at 0 or less.
  void SetValue(int value);
  void ResetAndReturn() override;

 private:
  void ShowTick(bool shown);
};

}  // namespace quarvel
