#pragma once
// How a canvas maps canvas units to screen pixels.
//
// ScaleWithScreenSize compares the screen with the reference resolution on a log scale:
//   scale = 2 ^ lerp(log2(screenW / refW), log2(screenH / refH), matchWidthOrHeight)
// so match 0 fits the width, 1 the height, and values between keep the change balanced (a screen
// twice as wide and half as high gives 1 at 0.5). FitReference takes the smaller of the two
// ratios, scale = min(screenW / refW, screenH / refH), so that the whole reference rectangle is
// on screen at any proportions and the canvas grows beyond it along the roomier side.
// ConstantPixelSize keeps one unit per pixel times its scale factor.
#include "core/Component.h"
#include "core/Math.h"

namespace engine {

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize, FitReference };

class CanvasScaler : public Component {
 public:
  static constexpr Vector2 DefaultReferenceResolution{1170, 2532};

  CanvasScaleMode Mode() const { return mode_; }
  void SetMode(CanvasScaleMode mode) { mode_ = mode; }
  Vector2 ReferenceResolution() const { return reference_; }
  // Non-positive components are refused (kept as they were).
  void SetReferenceResolution(Vector2 resolution);
  float MatchWidthOrHeight() const { return match_; }
  // Clamped to 0..1.
  void SetMatchWidthOrHeight(float match);
  // The factor of ConstantPixelSize; kept above zero.
  float ConstantScaleFactor() const { return constantScale_; }
  void SetConstantScaleFactor(float factor);

  // Screen pixels per canvas unit for a screen of width × height pixels.
  float ScaleFactorFor(float width, float height) const;

 private:
  CanvasScaleMode mode_ = CanvasScaleMode::ScaleWithScreenSize;
  Vector2 reference_ = DefaultReferenceResolution;
  float match_ = 1.0f;
  float constantScale_ = 1.0f;
};

}  // namespace engine
