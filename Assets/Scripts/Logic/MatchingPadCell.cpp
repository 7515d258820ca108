/*
 * Frees a cell by clearing pointer and type together; the icon itself survives.
 */
#include "Logic/MatchingPadCell.h"

#include "core/Log.h"
#include "core/SceneObject.h"

namespace quarvel {

void MatchingPadCell::Empty() {
  engine::Log::Info("emptying " + Owner().ToString());
  flyer = nullptr;
  type = MatchingType::EMPTY;
}

}  // namespace quarvel
