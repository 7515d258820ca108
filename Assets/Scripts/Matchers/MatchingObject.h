#pragma once
// A tappable object of the bowl: a 3D object with a collider and a rigid body that reports its
// first press to the level controller.
#include <functional>

#include "Logic/MatchingType.h"
#include "core/Component.h"

namespace quarvel {

class MatchingObject : public engine::Component {
 public:
  using ClickCallback = std::function<void(MatchingObject&)>;

  MatchingType type = MatchingType::EMPTY;  // set in the template
  bool isClicked = false;                   // pressed and not yet un-clicked
  ClickCallback clickCallback;

  // Makes the object tappable again (the tray had no room, or the level was decided).
  void Unclick() { isClicked = false; }

 protected:
  // Reports one press until un-clicked, so a second press before the controller has answered
  // does nothing.
  void OnPress() override;
  // Another object of the heap stops this one dead, so that a falling heap settles quickly.
  void OnContactBegin(engine::SceneObject& other) override;
};

}  // namespace quarvel
