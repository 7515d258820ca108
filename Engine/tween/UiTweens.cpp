/*
 * Builds value tweens over rectangle transforms, graphics and group faders. Each shortcut passes
 * To a getter, read when the tween starts, and a setter, run at each step, and Bound then ties the
 * tween to the component's scene object. The drive itself is left to the tween manager.
 */
#include "tween/UiTweens.h"

#include "core/SceneObject.h"

namespace engine {
namespace {

template <class T>
std::shared_ptr<ValueTween<T>> Bound(std::shared_ptr<ValueTween<T>> tween, SceneObject& owner) {
  tween->Target(owner);
  return tween;
}

}  // namespace

std::shared_ptr<ValueTween<Vector2>> UiTweens::AnchorMove(RectangleTransform& rect, Vector2 to, double duration) {
  RectangleTransform* r = &rect;
  return Bound(Tweens::To<Vector2>([r] { return r->AnchoredPosition(); }, [r](Vector2 v) { r->SetAnchoredPosition(v); },
                                   to, duration),
               rect.Owner());
}

std::shared_ptr<ValueTween<float>> UiTweens::AnchorMoveX(RectangleTransform& rect, float to, double duration) {
  RectangleTransform* r = &rect;
  return Bound(Tweens::To<float>([r] { return r->AnchoredPosition().x; },
                                 [r](float x) {
                                   // The other coordinate is read afresh at each write, so an
                                   // AnchorMoveY running on the same rectangle keeps its progress:
                                   // with y at 5 by now, an x of 2 is written as {2, 5}.
                                   r->SetAnchoredPosition({x, r->AnchoredPosition().y});
                                 },
                                 to, duration),
               rect.Owner());
}

std::shared_ptr<ValueTween<float>> UiTweens::AnchorMoveY(RectangleTransform& rect, float to, double duration) {
  RectangleTransform* r = &rect;
  return Bound(Tweens::To<float>([r] { return r->AnchoredPosition().y; },
                                 [r](float y) {
                                   r->SetAnchoredPosition({r->AnchoredPosition().x, y});
                                 },
                                 to, duration),
               rect.Owner());
}

std::shared_ptr<ValueTween<Vector2>> UiTweens::SizeTo(RectangleTransform& rect, Vector2 to, double duration) {
  RectangleTransform* r = &rect;
  return Bound(
      Tweens::To<Vector2>([r] { return r->SizeDelta(); }, [r](Vector2 v) { r->SetSizeDelta(v); }, to, duration),
      rect.Owner());
}

// Components are held by Ref as well: one removed from a living object reads null.
std::shared_ptr<ValueTween<float>> UiTweens::Fade(Graphic& graphic, float alpha, double duration) {
  Ref<Graphic> g(&graphic);
  // Read once, when the tween starts; 0 stands in if the graphic is gone by then, and the setter
  // writes nothing.
  return Bound(Tweens::To<float>([g] { return g ? g->GetColor().a : 0.0f; },
                                 [g](float a) {
                                   if (!g) return;
                                   // Starts from the current colour, so red, green and blue
                                   // changed by others since the last step are kept.
                                   Color c = g->GetColor();
                                   c.a = a;
                                   g->SetColor(c);
                                 },
                                 alpha, duration),
               graphic.Owner());
}

std::shared_ptr<ValueTween<Color>> UiTweens::ColorTo(Graphic& graphic, Color to, double duration) {
  Ref<Graphic> g(&graphic);
  // Alpha is blended along with the rest, so when a Fade runs on the same graphic, whichever steps
  // later in the frame decides the alpha.
  return Bound(Tweens::To<Color>([g] { return g ? g->GetColor() : Color::Clear(); },
                                 [g](Color c) {
                                   if (g) g->SetColor(c);
                                 },
                                 to, duration),
               graphic.Owner());
}

std::shared_ptr<ValueTween<float>> UiTweens::Fade(GroupFader& group, float alpha, double duration) {
  Ref<GroupFader> f(&group);
  return Bound(Tweens::To<float>([f] { return f ? f->Alpha() : 0.0f; },
                                 [f](float a) {
                                   // The owner can outlive the fader, and then the target bound
                                   // below does not end the tween; with this check the remaining
                                   // steps do nothing.
                                   if (f) f->SetAlpha(a);
                                 },
                                 alpha, duration),
               group.Owner());
}

}  // namespace engine
