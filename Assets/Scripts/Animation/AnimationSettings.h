#pragma once
// Timings of the level animations, in seconds of scaled game time, and the flying speed of icons.
namespace quarvel {

struct AnimationSettings {
  static constexpr float FastTime = 0.08f;                   // match squeeze moves, badge turn, badge slide
  static constexpr float MediumTime = 0.16f;                 // match middle-icon scale, curtain fades
  static constexpr float SlowTime = 0.32f;                   // badge shrink
  static constexpr float SnailSlowTime = 0.64f;              // wait before a badge shrinks
  static constexpr float FlyingIconScaleCoefficient = 1.3f;  // scale of the middle icon of a match
  static constexpr float GoalPopTime = 0.14f;                // a met goal's badge swells, then settles, in this each
  static constexpr float GoalPopScale = 1.35f;               // within the wait before it shrinks

  static constexpr float DefaultFlyingIconSpeed = 2000.0f;
  // Canvas units per second; the level canvas sets it to its own height when it starts, so an
  // icon crosses the screen in about a second on any screen.
  inline static float FlyingIconSpeed = DefaultFlyingIconSpeed;

  // Back to the value the process starts with (test fixtures).
  static void Reset() { FlyingIconSpeed = DefaultFlyingIconSpeed; }
};

}  // namespace quarvel
