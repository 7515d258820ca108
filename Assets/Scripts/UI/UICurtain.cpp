/*
 * Fades the alpha of the object's image, switching the object on before a fade-in and off after a
 * fade-out. Both directions hand their tween to Replace, which ends the previous fade and
 * remembers the new one.
 */
#include "UI/UICurtain.h"

#include "core/SceneObject.h"
#include "tween/UiTweens.h"
#include "ui/Image.h"

namespace quarvel {

std::shared_ptr<engine::Tween> UICurtain::FadeIn(float time, bool halfTransparent) {
  Owner().SetActive(true);
  auto* image = Owner().GetComponent<engine::Image>();
  if (!image) return nullptr;
  auto tween = engine::UiTweens::Fade(*image, halfTransparent ? alphaForOverlay : 1.0f, time);
  Replace(tween);
  return tween;
}

std::shared_ptr<engine::Tween> UICurtain::FadeOut(float time, bool /*halfTransparent*/) {
  auto* image = Owner().GetComponent<engine::Image>();
  if (!image || !IsActiveAndEnabled()) return nullptr;
  auto tween = engine::UiTweens::Fade(*image, 0.0f, time);
  // The object may be gone by the time the fade ends, so it is checked before being switched off.
  tween->OnComplete([curtain = engine::Ref<engine::SceneObject>(&Owner())] {
    if (curtain) curtain->SetActive(false);
  });
  Replace(tween);
  return tween;
}

void UICurtain::Replace(std::shared_ptr<engine::Tween> tween) {
  if (fade && fade->IsActive()) fade->Kill();
  fade = std::move(tween);
}

}  // namespace quarvel
