/*
 * Turns a screen size into a canvas scale factor under one of three modes, with setters that
 * refuse or clamp bad values so the divisions by the reference stay valid.
 */
#include "ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace engine {

void CanvasScaler::SetReferenceResolution(Vector2 resolution) {
  if (resolution.x > 0 && resolution.y > 0) reference_ = resolution;
}

void CanvasScaler::SetMatchWidthOrHeight(float match) { match_ = std::clamp(match, 0.0f, 1.0f); }

void CanvasScaler::SetConstantScaleFactor(float factor) {
  if (factor > 0) constantScale_ = factor;
}

float CanvasScaler::ScaleFactorFor(float width, float height) const {
  if (mode_ == CanvasScaleMode::ConstantPixelSize) return constantScale_;
  // A logarithm of zero or less has no finite result, so an empty screen gets scale 1.
  if (width <= 0 || height <= 0) return 1.0f;
  if (mode_ == CanvasScaleMode::FitReference) return std::min(width / reference_.x, height / reference_.y);
  const float logWidth = std::log2(width / reference_.x);
  const float logHeight = std::log2(height / reference_.y);
  // Width ratio 2 and height ratio 1 at match 0.5 give 2^(1 - 0.5), about 1.41.
  return std::exp2(logWidth + (logHeight - logWidth) * match_);
}

}  // namespace engine
