#pragma once
// One cell of the tray: a fixed UI rectangle that holds at most one icon.
#include "Logic/MatchingType.h"
#include "core/Component.h"

namespace quarvel {

class MatchingFlyingIcon;

class MatchingPadCell : public engine::Component {
 public:
  MatchingFlyingIcon* flyer = nullptr;
  // EMPTY when free; else its icon's kind, or MATCHED once that icon is part of a found three.
  MatchingType type = MatchingType::EMPTY;

  // Frees the cell (logs "emptying <cell>").
  void Empty();
};

}  // namespace quarvel
