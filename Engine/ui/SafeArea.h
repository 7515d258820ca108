#pragma once
// Keeps its rectangle fitted to the screen's safe area (the part not under notches or rounded
// corners): anchors = safe rectangle / screen size, offsets zero. It refits when the screen or the
// safe area changes; a screen reporting no size leaves the rectangle as it is.
#include "core/Component.h"
#include "core/Screen.h"

namespace engine {

class RectangleTransform;

class SafeArea : public Component {
 public:
  ~SafeArea() override;

  // Refits now if the screen or its safe area changed since the last fit.
  void Refresh();

  // The fit itself, for code that fits a rectangle once without the component.
  static void Fit(RectangleTransform& rt);

 protected:
  void OnActivated() override;
  void OnDeactivated() override;

 private:
  ScreenRect lastArea_{-1, -1, -1, -1};
  int lastWidth_ = -1;
  int lastHeight_ = -1;
};

// Active safe-area components, for the layout pass.
void RefreshSafeAreas();

}  // namespace engine
