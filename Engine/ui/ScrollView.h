#pragma once
// A scroll view: a content rectangle moved inside a viewport by drags and the wheel.
//
// Movement is clamped: the content never leaves a gap at the viewport's edges. Content shorter
// than the viewport sits at its top (narrower: at its left). Drags move the content with the
// pointer (screen pixels turned into canvas units); each wheel notch moves it by the scroll
// sensitivity in canvas units, a notch up (away from the user) revealing what is above.
#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "core/Object.h"

namespace engine {

class RectangleTransform;

class ScrollView : public Component {
 public:
  ~ScrollView() override;

  // The viewport defaults to the scroll view's own rectangle.
  RectangleTransform* Viewport() const;
  void SetViewport(RectangleTransform* viewport);
  RectangleTransform* Content() const;
  void SetContent(RectangleTransform* content);

  bool Vertical() const { return vertical_; }
  void SetVertical(bool vertical) { vertical_ = vertical; }
  bool Horizontal() const { return horizontal_; }
  void SetHorizontal(bool horizontal) { horizontal_ = horizontal; }
  float Sensitivity() const { return sensitivity_; }
  void SetSensitivity(float sensitivity) { sensitivity_ = sensitivity; }

  // Moves the content by a delta in canvas units along the enabled axes, then clamps.
  void ScrollBy(Vector2 delta);
  // A drag step of the pointer, in screen pixels.
  void Drag(Vector2 screenDelta);
  // Wheel notches, positive up.
  void Wheel(float notches);
  // Pulls the content back inside the limits (the layout pass does this every frame).
  void Clamp();

 protected:
  void OnActivated() override;
  void OnDeactivated() override;

 private:
  Ref<SceneObject> viewport_;
  Ref<SceneObject> content_;
  bool vertical_ = true;
  bool horizontal_ = false;
  float sensitivity_ = 1.0f;
};

void ClampScrollViews();

}  // namespace engine
