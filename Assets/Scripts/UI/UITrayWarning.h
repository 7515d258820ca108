#pragma once
// A warning glow behind the tray, pulsing while the tray is in danger (one or two free cells):
// the next icons that make no three fill it. It goes once a three has left and freed its cells.
// It reads the tray's danger and shows or hides its glow, nothing else.
#include "core/Component.h"

namespace engine {
class Image;
}

namespace quarvel {

class MatchingPad;

class UITrayWarning : public engine::Component {
 public:
  static constexpr float PulsesPerSecond = 2.0f;

  MatchingPad* tray = nullptr;
  engine::Image* glow = nullptr;  // behind the tray, a little larger

  bool IsWarning() const { return warning_; }

 protected:
  void OnFrame() override;

 private:
  bool warning_ = false;
  float phase_ = 0;
};

}  // namespace quarvel
