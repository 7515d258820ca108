#pragma once
// Keeps the level's timer, goals, tray and booster pad hugging the bowl on screens taller than
// the phone's reference shape. The camera shows the bowl as wide there as on the reference phone
// (BowlCameraFit), so the bowl keeps its size and the extra height would open empty gaps between
// it and the strips at the screen's edges; instead this rectangle, which holds the strips, keeps
// the reference proportions, centred in its parent (the safe area), and the extra room goes
// above the timer and below the tray.
#include "core/Component.h"

namespace quarvel {

class LevelHudBand : public engine::Component {
 public:
  // Refits now to the parent's current size (each frame does it too).
  void Fit();

 protected:
  void OnActivated() override { Fit(); }
  void OnFrame() override { Fit(); }
};

}  // namespace quarvel
