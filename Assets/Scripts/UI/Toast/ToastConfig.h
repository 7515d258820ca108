#pragma once
// The toast system's fixed numbers. Times are seconds of unscaled (real) time; sizes are canvas
// units of the toast overlay (reference 1170 × 2532, matched on height).
#include "UI/Toast/Toast.h"
#include "core/Math.h"

namespace quarvel {

struct ToastConfig {
  static constexpr float MaxWidthRatio = 0.8f;  // also the upper bound of ToastOptions::maxWidthRatio
  static constexpr int MaxVisible = 3;          // on screen at once, all anchors together
  static constexpr int MaxQueued = 8;
  static constexpr float FadeInSeconds = 0.15f;
  static constexpr float HoldSeconds = 1.6f;
  static constexpr float FadeOutSeconds = 0.25f;
  static constexpr float MergeWindowSeconds = 1.5f;  // a waiting toast still merges this long after its last merge
  static constexpr float ThrottleSeconds = 0.3f;     // least time between two shows of one text without a key
  static constexpr int MaxLines = 3;
  static constexpr engine::Vector2 Padding{52, 30};
  static constexpr float Spacing = 18;
  static constexpr float LineSpacing = 0;
  static constexpr engine::Color Background{0, 0, 0, 0.85f};
  static constexpr engine::Color TextColor{1, 1, 1, 1};
  static constexpr int SortingOrder = 32000;  // above every other canvas

  // Where the first toast of an anchor sits relative to its anchor point; y is up.
  static constexpr engine::Vector2 DefaultOffset(ToastAnchor anchor) {
    switch (anchor) {
      case ToastAnchor::Top:
        return {0, -180};
      case ToastAnchor::Bottom:
        return {0, 240};
      default:
        return {0, 320};
    }
  }
};

}  // namespace quarvel
