#pragma once
// The level canvas. Its height sets how fast icons fly.
#include "core/Component.h"

namespace quarvel {

class UI : public engine::Component {
 protected:
  void OnFirstFrame() override;
};

}  // namespace quarvel
