#pragma once
// Easing curves: Robert Penner's equations, mapping progress t in [0, 1] to eased progress
// (0 at 0 and 1 at 1; the back curves overshoot with the standard s = 1.70158).
#include <string_view>

namespace engine {

enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
};

// The ease of a tween that names none: out-quad, a gentle ease-out that starts at twice the
// linear speed and settles without overshoot.
inline constexpr Ease DefaultEase = Ease::OutQuad;

// The back curves' overshoot.
inline constexpr float BackOvershoot = 1.70158f;

float Evaluate(Ease ease, float t);
std::string_view EaseName(Ease ease);

}  // namespace engine
