#pragma once
// A wall of the bowl that takes most of the speed out of any tappable object hitting it, so that
// objects do not bounce out of the bowl.
#include "core/Component.h"

namespace quarvel {

class CalmingWall : public engine::Component {
 public:
  static constexpr float SpeedFactor = 0.1f;

 protected:
  void OnContactBegin(engine::SceneObject& other) override;
};

}  // namespace quarvel
