#pragma once
// The level timer's text.
#include "core/Component.h"

namespace engine {
class UiText;
}

namespace quarvel {

class UITimer : public engine::Component {
 public:
  engine::UiText* timer = nullptr;  // the text that shows the remaining time

  // Shows the time as minutes and seconds, seconds rounded up.
  void UpdateText(float time);
};

}  // namespace quarvel
