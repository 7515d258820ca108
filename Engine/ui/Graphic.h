#pragma once
// The base of everything drawn on a canvas (images, texts): colour, tint, and whether it takes
// taps.
//
// The colour is the graphic's own; the tint is set by the control that drives it (a button's
// normal, pressed and greyed looks) and multiplies in. What the renderer draws is DrawColor():
// colour × tint, with alpha also multiplied by every group fader above.
#include "core/Component.h"
#include "core/Math.h"
#include "ui/RectangleTransform.h"

namespace engine {

class Graphic : public Component {
 public:
  Color GetColor() const { return color_; }
  void SetColor(Color color) { color_ = color; }
  Color Tint() const { return tint_; }
  void SetTint(Color tint) { tint_ = tint; }
  // A tap target catches taps on its rectangle (even at zero alpha); others let them through.
  bool TapTarget() const { return tapTarget_; }
  void SetTapTarget(bool tapTarget) { tapTarget_ = tapTarget; }

  // The object's rectangle transform (made on first use if the object has a plain one).
  RectangleTransform& Rectangle() const;

  // Alpha after the colour, the tint and the group faders above.
  float EffectiveAlpha() const;
  Color DrawColor() const;

 protected:
  Graphic() = default;

 private:
  Color color_ = Color::White();
  Color tint_ = Color::White();
  bool tapTarget_ = true;
};

}  // namespace engine
