#pragma once
// The look of the stand-in's own sheets (the payment sheet, the sign-in choice), drawn over the
// game with engine UI in a plain style of their own, as a platform's dialogs would be.
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "core/Math.h"
#include "core/SceneObject.h"

namespace engine {
class Button;
class Image;
class RectangleTransform;
class UiText;
}  // namespace engine

namespace nativesdk::sheets {

// A top-level canvas above every game canvas that survives scene changes, fitted so that all of
// a sheet stays on screen at any proportions, with a dimmed backdrop that takes every tap (nothing
// under the sheet can be pressed).
engine::SceneObject& Canvas(std::string_view name, int sortingOrder);
// A coloured box centred on `position` in its parent.
engine::Image& Box(engine::SceneObject& parent, const std::string& name, engine::Vector2 position, engine::Vector2 size,
                   engine::Color color);
// A text box named `name` centred on `position` in the panel, holding the child text "Text".
engine::UiText& Line(engine::SceneObject& panel, const std::string& name, const std::string& text,
                     engine::Vector2 position, engine::Vector2 size, float fontSize, engine::Color color);
// A wide button of the panel's bottom row, centred at x.
engine::Button& Button(engine::SceneObject& panel, const std::string& name, const std::string& text, float x,
                       engine::Color color);

// Reports a sheet's choice once: the first call closes the sheet (unless it is already going)
// and runs the choice; later calls do nothing.
template <class T>
void ChooseOnce(std::function<void(T)>& onChoice, engine::SceneObject& sheet, T value) {
  if (!onChoice) return;
  auto choice = std::move(onChoice);
  onChoice = nullptr;
  if (!sheet.IsDestroying()) engine::SceneObject::Destroy(&sheet);
  choice(value);
}

}  // namespace nativesdk::sheets
