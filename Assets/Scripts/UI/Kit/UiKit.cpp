/*
 * Makes the rectangles, images, texts and buttons of code-built screens, styled from the skin. An
 * image or text starts as a named rectangle under its parent, gets its component and is handed
 * back by reference for the caller to position. The button makers go through MakeButton, which
 * puts the button on the same object as its background image; labelled ones add a stretched text
 * on top. The class keeps no state, so the skin cached at the time of the call decides the look.
 */
#include "UI/Kit/UiKit.h"

#include <algorithm>
#include <utility>

#include "UI/Kit/UiSkin.h"
#include "core/SceneObject.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/CanvasScaler.h"
#include "ui/Image.h"
#include "ui/RectangleTransform.h"
#include "ui/SafeArea.h"
#include "ui/UiObject.h"
#include "ui/UiText.h"

namespace quarvel {

engine::RectangleTransform& UiKit::Rect(const std::string& name, engine::SceneObject& parent) {
  return engine::CreateUiRectangle(name, &parent);
}

engine::RectangleTransform& UiKit::Rect(const std::string& name, engine::RectangleTransform& parent) {
  return Rect(name, parent.Owner());
}

// With both anchors on one point the size delta is the actual size, whatever the parent measures.
// The height floor reads the font size at this moment, so set the font size before placing: at
// size 60 a height of 70 becomes 78, but a font enlarged later doesn't grow the box.
engine::RectangleTransform& UiKit::Place(engine::RectangleTransform& rt, engine::Vector2 anchor, engine::Vector2 pos,
                                         engine::Vector2 size) {
  rt.SetAnchors(anchor, anchor);
  rt.SetPivot({0.5f, 0.5f});
  rt.SetAnchoredPosition(pos);
  if (const auto* text = rt.Owner().GetComponent<engine::UiText>(); text && !text->AutoSize())
    size.y = std::max(size.y, 1.3f * text->FontSize());
  rt.SetSizeDelta(size);
  return rt;
}

engine::RectangleTransform& UiKit::Stretch(engine::RectangleTransform& rt) {
  rt.SetAnchors({0, 0}, {1, 1});
  rt.SetOffsets({0, 0}, {0, 0});
  return rt;
}

engine::Image& UiKit::Image(engine::RectangleTransform& parent, const std::string& name, SpritePtr sprite,
                            bool sliced) {
  auto& image = Rect(name, parent).Owner().AddComponent<engine::Image>();
  image.SetSprite(std::move(sprite));
  image.SetType(sliced ? engine::ImageType::Sliced : engine::ImageType::Simple);
  image.SetPreserveAspect(!sliced);
  return image;
}

engine::UiText& UiKit::Text(engine::RectangleTransform& parent, const std::string& name, const std::string& value,
                            float size, bool onButton) {
  const auto skin = UiSkin::Get();
  auto& text = Rect(name, parent).Owner().AddComponent<engine::UiText>();
  text.SetFont(skin->font);
  // Without a button material the text falls back to the panel material, and without that to the
  // default one; the colour below still follows onButton alone.
  if (onButton && skin->fontOnButton) {
    text.SetMaterial(*skin->fontOnButton);
  } else {
    text.SetMaterial(skin->fontOnPanel.value_or(engine::FontMaterial::Default));
  }
  text.SetColor(onButton ? skin->textOnButton : skin->textOnPanel);
  text.SetFontSize(size);
  text.SetAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Middle);
  text.SetWordWrapping(false);
  text.SetOverflow(engine::TextOverflow::Ellipsis);
  text.SetTapTarget(false);
  text.SetText(value);
  return text;
}

engine::Button& UiKit::MakeButton(engine::Image& target, Action onClick) {
  auto& button = target.Owner().AddComponent<engine::Button>();
  button.SetTargetGraphic(&target);
  // An empty action adds no handler, so the caller can attach one through Clicked() later.
  if (onClick) button.Clicked().Add(engine::Delegate<void()>::Lambda(std::move(onClick)));
  return button;
}

engine::Button& UiKit::LabelledButton(engine::RectangleTransform& parent, const std::string& name,
                                      const std::string& label, Action onClick, SpritePtr background, bool onButton,
                                      float left, float top, float right, float bottom) {
  const auto skin = UiSkin::Get();
  auto& image = Image(parent, name, std::move(background), true);
  auto& button = MakeButton(image, std::move(onClick));
  auto& text = Text(image.Rectangle(), "Label", label, skin->sizeButton, onButton);
  Stretch(text.Rectangle());
  // A bottom margin larger than the top one lifts the centred label: PrimaryButton's 10 and 22
  // raise it by 6 units.
  text.SetMargins({left, top, right, bottom});
  return button;
}

engine::Button& UiKit::PrimaryButton(engine::RectangleTransform& parent, const std::string& name,
                                     const std::string& label, Action onClick) {
  return LabelledButton(parent, name, label, std::move(onClick), UiSkin::Get()->buttonPrimary, true, 40, 10, 40, 22);
}

engine::Button& UiKit::PanelButton(engine::RectangleTransform& parent, const std::string& name,
                                   const std::string& label, Action onClick) {
  return LabelledButton(parent, name, label, std::move(onClick), UiSkin::Get()->panel, false, 36, 0, 36, 16);
}

engine::Button& UiKit::IconButton(engine::RectangleTransform& parent, const std::string& name, SpritePtr background,
                                  SpritePtr icon, Action onClick) {
  auto& image = Image(parent, name, std::move(background), false);
  auto& button = MakeButton(image, std::move(onClick));
  if (icon) {
    auto& iconImage = Image(image.Rectangle(), "Icon", std::move(icon), false);
    // Taps on the icon have to reach the button's own image beneath it.
    iconImage.SetTapTarget(false);
    auto& rt = Stretch(iconImage.Rectangle());
    rt.SetOffsets({22, 22}, {-22, -22});
  }
  return button;
}

std::string UiKit::FormatCoins(std::int32_t value) {
  // Through 64 bits, so that the most negative value has a magnitude too.
  const std::int64_t wide = value;
  const std::string digits = std::to_string(wide < 0 ? -wide : wide);
  std::string text = wide < 0 ? "-" : "";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the number of digits still to come is a multiple of three: -1234567
    // gets one before the 2 and one before the 5, giving "-1,234,567". Without the check on i, 123
    // would start with a comma.
    if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text;
}

void UiKit::FitSafeArea(engine::RectangleTransform& rt) { engine::SafeArea::Fit(rt); }

engine::CanvasScaler& UiKit::FitToScreen(engine::SceneObject& canvasObject) {
  auto* scaler = canvasObject.GetComponent<engine::CanvasScaler>();
  // An existing scaler is reused, so a second call doesn't add another.
  if (!scaler) scaler = &canvasObject.AddComponent<engine::CanvasScaler>();
  scaler->SetMode(engine::CanvasScaleMode::FitReference);
  return *scaler;
}

engine::Canvas& UiKit::ScreenCanvas(std::string name, int sortingOrder) {
  engine::Canvas& canvas = engine::CreateScreenCanvas(std::move(name), sortingOrder);
  FitToScreen(canvas.Owner());
  // Comes after FitToScreen, so that the refresh sees the scaling mode set there.
  canvas.Refresh();
  return canvas;
}

engine::UiText* UiKit::LabelOf(engine::Button& button) {
  return button.Owner().GetComponentInChildren<engine::UiText>(true);
}

// Call this before Place if the box may be lower than 1.3 times the font size, as Place skips its
// height floor for auto-sized texts.
void UiKit::AutoSize(engine::UiText& text, float min, float max) {
  text.SetAutoSize(true);
  text.SetAutoSizeRange(min, max);
}

}  // namespace quarvel
