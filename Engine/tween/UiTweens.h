#pragma once
// Tween shortcuts for the UI: anchored moves of rectangle transforms, colour and alpha fades of
// images (any graphic) and group faders.
//
//   UiTweens::AnchorMoveX(icon, -0.25f * d, 0.08)->SetEase(Ease::InOutSine);
//   UiTweens::Fade(curtain, 0.5f, 0.16)->OnComplete([&] { ... });
//   UiTweens::Fade(modalGroup, 1, 0.18)->SetEase(Ease::OutCubic).SetUpdate(true);
//
// Like the transform shortcuts, each is bound to its target's scene object and stops before it
// could write into a destroyed one.
#include <memory>

#include "tween/Tweens.h"
#include "ui/Graphic.h"
#include "ui/GroupFader.h"
#include "ui/RectangleTransform.h"

namespace engine {

class UiTweens {
 public:
  static std::shared_ptr<ValueTween<Vector2>> AnchorMove(RectangleTransform& rect, Vector2 to, double duration);
  // One coordinate only; the other stays free for anything else to move.
  static std::shared_ptr<ValueTween<float>> AnchorMoveX(RectangleTransform& rect, float to, double duration);
  static std::shared_ptr<ValueTween<float>> AnchorMoveY(RectangleTransform& rect, float to, double duration);
  static std::shared_ptr<ValueTween<Vector2>> SizeTo(RectangleTransform& rect, Vector2 to, double duration);

  // The graphic's own colour alpha (images, texts).
  static std::shared_ptr<ValueTween<float>> Fade(Graphic& graphic, float alpha, double duration);
  static std::shared_ptr<ValueTween<Color>> ColorTo(Graphic& graphic, Color to, double duration);
  static std::shared_ptr<ValueTween<float>> Fade(GroupFader& group, float alpha, double duration);
};

}  // namespace engine
