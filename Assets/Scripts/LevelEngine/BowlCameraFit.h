#pragma once
// Keeps the bowl as wide on screen in a window narrower than the phone's portrait shape: the
// camera's field of view is tuned for ReferenceAspect, and a narrower screen widens it so that
// the view spans as much of the world across as it does there. Wider screens keep the reference
// view (the bowl keeps its size and gains margin at the sides).
#include "core/Component.h"

namespace quarvel {

class BowlCameraFit : public engine::Component {
 public:
  static constexpr float ReferenceAspect = 585.0f / 1266.0f;

  float referenceFieldOfView = 40.0f;  // vertical, degrees, at ReferenceAspect

  // The vertical field of view that shows at `aspect` (width over height) as much across as
  // `referenceFieldOfView` shows at ReferenceAspect.
  static float FieldOfViewFor(float referenceFieldOfView, float aspect);

 protected:
  void OnCreate() override { Apply(); }
  void OnFrame() override { Apply(); }

 private:
  void Apply();
};

}  // namespace quarvel
