#pragma once
// The level screen's caption with the number of the level being played ("Level 7"), from the
// hand-over, which the generator fills when the scene loads.
#include <cstdint>

#include "core/Component.h"

namespace engine {
class UiText;
}

namespace quarvel {

class UILevelNumber : public engine::Component {
 public:
  engine::UiText* text = nullptr;

 protected:
  void OnFirstFrame() override { Refresh(); }
  // The hand-over is read again every frame (one comparison), so the caption never depends on
  // whether the generator ran before or after this screen's first frame.
  void OnFrame() override { Refresh(); }

 private:
  void Refresh();
  std::int32_t shown_ = -1;
};

}  // namespace quarvel
