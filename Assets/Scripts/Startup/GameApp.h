#pragma once
// The start-up hook and the toasts of coins and magnets gained.
//
// Boot runs once, before the first scene loads: frame rate, the save, the other areas' local
// data, then the gain toasts and the game's sounds (Audio/GameSounds.h). The app's main calls it
// before loading "Boot"; later calls do nothing.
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
  // What no screen can do without: the assets folder and a skin that loads without a problem.
  // Throws std::runtime_error naming the folder or file and what is wrong with it.
  static void CheckContent();
  static bool HasBooted();

  // Boot's steps, in the order they run.
  static const std::vector<BootStep>& BootSteps();

  // Shows the running coin gain as one merged toast, and so the magnets that a gift code or a
  // purchased pack grants ("Magnet +2"); the shop's magnets have the shop's own toast, and a
  // magnet bought in a level is used at once.
  static void OnItemChanged(const ItemChange& change);

  // Lets Boot run again (test fixtures).
  static void Reset();
};

}  // namespace quarvel
