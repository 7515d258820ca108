/*
 * Checks the easing curves as pure functions of normalised time. A table compares single samples
 * with hand-worked values, then a sweep over the enumerators checks end points, out-of-range input
 * and the default ease.
 */
#include "tween/Ease.h"

#include <gtest/gtest.h>

namespace {

using engine::Ease;

// Expected values worked out by hand from Penner's equations (back: s = 1.70158).
TEST(EaseTest, MatchesThePennerEquations) {
  // For example, out back at 0.8 uses u = −0.2: 1 + 2.70158·(−0.008) + 1.70158·0.04 = 1.04645056,
  // so results above one are valid.
  const struct {
    const char* name;
    Ease ease;
    float t;
    float expected;
  } rows[] = {
      {"linear", Ease::Linear, 0.3f, 0.3f},
      {"in sine", Ease::InSine, 0.5f, 0.29289322f},                  // 1 − cos(π/4)
      {"out sine", Ease::OutSine, 0.5f, 0.70710678f},                // sin(π/4)
      {"in-out sine quarter", Ease::InOutSine, 0.25f, 0.14644661f},  // (1 − cos(π/4)) / 2
      {"in-out sine half", Ease::InOutSine, 0.5f, 0.5f},
      {"in-out sine three quarters", Ease::InOutSine, 0.75f, 0.85355339f},
      {"in quad", Ease::InQuad, 0.5f, 0.25f},
      {"out quad", Ease::OutQuad, 0.5f, 0.75f},
      {"in-out quad", Ease::InOutQuad, 0.75f, 0.875f},
      {"out cubic half", Ease::OutCubic, 0.5f, 0.875f},
      {"out cubic quarter", Ease::OutCubic, 0.25f, 0.578125f},
      {"in-out cubic", Ease::InOutCubic, 0.25f, 0.0625f},
      {"out quart", Ease::OutQuart, 0.5f, 0.9375f},
      {"out quint", Ease::OutQuint, 0.5f, 0.96875f},
      {"out expo", Ease::OutExpo, 0.5f, 0.96875f},         // 1 − 2^−5
      {"out circ", Ease::OutCirc, 0.5f, 0.8660254f},       // √(1 − 0.25)
      {"out back half", Ease::OutBack, 0.5f, 1.0876975f},  // 1 + 2.70158·(−0.125) + 1.70158·0.25
      {"out back overshoot", Ease::OutBack, 0.8f, 1.04645056f},
      {"in back", Ease::InBack, 0.5f, -0.0876975f},
      {"out bounce", Ease::OutBounce, 0.5f, 0.765625f},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_NEAR(engine::Evaluate(row.ease, row.t), row.expected, 1e-5f);
  }
}

TEST(EaseTest, EveryCurveStartsAtZeroAndEndsAtOne) {
  // The sweep casts integers from 0 up to InOutBounce, so an enumerator placed after InOutBounce
  // would go untested.
  for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
    const auto ease = static_cast<Ease>(i);
    SCOPED_TRACE(std::string(engine::EaseName(ease)));
    EXPECT_FLOAT_EQ(engine::Evaluate(ease, 0), 0);
    EXPECT_FLOAT_EQ(engine::Evaluate(ease, 1), 1);
    // Time is clamped to 0..1: −0.5 gives the start value and 1.5 the end value, even for curves
    // that overshoot in between.
    EXPECT_FLOAT_EQ(engine::Evaluate(ease, -0.5f), 0);
    EXPECT_FLOAT_EQ(engine::Evaluate(ease, 1.5f), 1);
  }
  // TweenTest's default ease row relies on this: out quad at half time is 0.75.
  EXPECT_EQ(engine::DefaultEase, Ease::OutQuad);
}

}  // namespace
