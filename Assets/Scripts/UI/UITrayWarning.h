#pragma once
// A warning glow behind the tray while only one free cell is left: the next icon that makes no
// three fills the tray. It reads the tray's cells and shows or hides its glow, nothing else.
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
