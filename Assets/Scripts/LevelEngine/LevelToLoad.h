#pragma once
// The hand-over from the menu to the gameplay scene: the level to play and its index. It keeps
// its values across scene changes; each LevelProgress::Play overwrites both.
#include <cstdint>
#include <memory>

#include "LevelEngine/Level.h"

namespace quarvel {

struct LevelToLoad {
  inline static std::shared_ptr<const Level> level;  // null until a level is chosen
  inline static std::int32_t index = 0;              // zero-based

  // Nothing chosen (test fixtures).
  static void Reset() {
    level.reset();
    index = 0;
  }
};

}  // namespace quarvel
