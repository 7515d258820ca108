#pragma once
// The start-up hook and the coin-gain toast.
//
// Boot runs once, before the first scene loads: frame rate, the save, the other areas' local
// data, then the coin-gain toast and the game's sounds (Audio/GameSounds.h). The app's main calls it before loading
// "Boot"; later calls do nothing.
#include <vector>

#include "Meta/ItemChange.h"

namespace quarvel {

class GameApp {
 public:
  static constexpr int TargetFrameRate = 60;

  struct BootStep {
    const char* name;
    void (*run)();
  };

  static void Boot();
  static bool HasBooted();

  // Boot's steps, in the order they run.
  static const std::vector<BootStep>& BootSteps();

  // Shows the running coin gain as one merged toast.
  static void OnItemChanged(const ItemChange& change);

  // Lets Boot run again (test fixtures).
  static void Reset();
};

}  // namespace quarvel
