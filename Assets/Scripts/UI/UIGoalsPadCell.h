#pragma once
// One place in the row of goal badges.
#include "Logic/MatchingType.h"
#include "core/Component.h"

namespace engine {
class RectangleTransform;
}

namespace quarvel {

class UIGoal;

class UIGoalsPadCell : public engine::Component {
 public:
  engine::RectangleTransform* rectTransform = nullptr;  // the cell's own rectangle
  MatchingType type = MatchingType::EMPTY;              // the kind shown here
  UIGoal* goal = nullptr;                               // the badge placed here

 protected:
  void OnCreate() override;
};

}  // namespace quarvel
