/*
 * Resolves a graphic's rectangle and its final colour; DrawColor takes its alpha from
 * EffectiveAlpha, so group faders change alpha alone and never red, green or blue.
 */
#include "ui/Graphic.h"

#include "core/SceneObject.h"
#include "ui/GroupFader.h"

namespace engine {

RectangleTransform& Graphic::Rectangle() const {
  if (RectangleTransform* rt = RectangleOf(Owner())) return *rt;
  return Owner().ReplaceTransform<RectangleTransform>();
}

float Graphic::EffectiveAlpha() const { return color_.a * tint_.a * GroupAlpha(Owner()); }

Color Graphic::DrawColor() const {
  return {color_.r * tint_.r, color_.g * tint_.g, color_.b * tint_.b, EffectiveAlpha()};
}

}  // namespace engine
