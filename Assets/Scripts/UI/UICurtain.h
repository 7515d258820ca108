#pragma once
// The full-screen image that darkens the level behind the end screens and before leaving it.
#include <memory>

#include "core/Component.h"
#include "tween/Tween.h"

namespace quarvel {

class UICurtain : public engine::Component {
 public:
  float alphaForOverlay = 0.5f;  // the half-dark curtain behind the end screens

  // Activates the curtain and fades it to half dark (or fully dark) in time. Null when the
  // curtain has no image.
  std::shared_ptr<engine::Tween> FadeIn(float time, bool halfTransparent);
  // Fades the curtain out in time and then deactivates it. Null when it has no image or is not
  // showing (active and enabled), so a level that starts without a curtain shows no fade.
  std::shared_ptr<engine::Tween> FadeOut(float time, bool halfTransparent);

 private:
  // A new fade replaces one still running, so that a fade-out ending late cannot switch off a
  // curtain that has meanwhile been faded in again.
  void Replace(std::shared_ptr<engine::Tween> tween);

  std::shared_ptr<engine::Tween> fade;
};

}  // namespace quarvel
