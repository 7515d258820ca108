/*
 * Builds sheets out of engine UI objects. Canvas makes the root with its dimmed backdrop, and Box,
 * Line and Button each add a child to the object the caller passes, so a sheet grows as a canvas
 * holding a box that holds lines and buttons. Place and Label do the shared layout, and every text
 * takes the one font cached by SheetFont.
 */
#include "SheetUi.h"

#include <memory>

#include "core/Log.h"
#include "core/SceneObject.h"
#include "resources/Resources.h"
#include "text/Font.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/CanvasScaler.h"
#include "ui/Image.h"
#include "ui/RectangleTransform.h"
#include "ui/UiObject.h"
#include "ui/UiText.h"

namespace nativesdk::sheets {
namespace {

// The lookup and load run on the first call only, and the result is kept from then on. A null
// result is kept as well, so a font that failed is not tried again and its warning is logged once.
std::shared_ptr<const engine::FontAsset> SheetFont() {
  static const std::shared_ptr<const engine::FontAsset> font = [] {
    const auto file = engine::Resources::FontFile("Fonts/DejaVuSans");
    if (!file) return std::shared_ptr<const engine::FontAsset>();
    std::string error;
    std::shared_ptr<const engine::FontAsset> loaded = engine::FontAsset::Load(*file, error);
    if (!loaded) engine::Log::Warning(error);
    return loaded;
  }();
  return font;
}

// With both anchors and the pivot at the centre, position is the offset from the parent's centre
// and the size delta is the size itself.
engine::RectangleTransform& Place(engine::RectangleTransform& rt, engine::Vector2 position, engine::Vector2 size) {
  rt.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rt.SetPivot({0.5f, 0.5f});
  rt.SetAnchoredPosition(position);
  rt.SetSizeDelta(size);
  return rt;
}

engine::UiText& Label(engine::RectangleTransform& parent, const std::string& name, const std::string& text, float size,
                      engine::Color color) {
  auto& rt = engine::CreateUiRectangle(name, &parent.Owner());
  rt.SetAnchors({0, 0}, {1, 1});
  rt.SetOffsets({0, 0}, {0, 0});
  auto& label = rt.Owner().AddComponent<engine::UiText>();
  label.SetFont(SheetFont());
  label.SetFontSize(size);
  label.SetColor(color);
  label.SetAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Middle);
  // The text covers its whole parent, so on a button it must not be the tap target in place of the
  // image below it.
  label.SetTapTarget(false);
  label.SetText(text);
  return label;
}

}  // namespace

engine::SceneObject& Canvas(std::string_view name, int sortingOrder) {
  auto& canvas = engine::CreateScreenCanvas(std::string(name), sortingOrder);
  canvas.Owner().GetComponent<engine::CanvasScaler>()->SetMode(engine::CanvasScaleMode::FitReference);
  canvas.Refresh();
  canvas.Owner().KeepAcrossScenes();
  auto& dim = engine::CreateUiRectangle("Dim", &canvas.Owner());
  dim.SetAnchors({0, 0}, {1, 1});
  dim.SetOffsets({0, 0}, {0, 0});
  dim.Owner().AddComponent<engine::Image>().SetColor({0, 0, 0, 0.6f});
  return canvas.Owner();
}

engine::Image& Box(engine::SceneObject& parent, const std::string& name, engine::Vector2 position, engine::Vector2 size,
                   engine::Color color) {
  auto& rt = Place(engine::CreateUiRectangle(name, &parent), position, size);
  auto& image = rt.Owner().AddComponent<engine::Image>();
  image.SetColor(color);
  return image;
}

engine::UiText& Line(engine::SceneObject& panel, const std::string& name, const std::string& text,
                     engine::Vector2 position, engine::Vector2 size, float fontSize, engine::Color color) {
  auto& box = Place(engine::CreateUiRectangle(name, &panel), position, size);
  return Label(box, "Text", text, fontSize, color);
}

engine::Button& Button(engine::SceneObject& panel, const std::string& name, const std::string& text, float x,
                       engine::Color color) {
  // The row is fixed: 170 high around y -260 spans -345 to -175, so a centred panel must be at
  // least 690 high to contain it.
  auto& image = Box(panel, name, {x, -260}, {420, 170}, color);
  auto& button = image.Owner().AddComponent<engine::Button>();
  button.SetTargetGraphic(&image);
  Label(image.Rectangle(), "Label", text, 64, engine::Color::White());
  return button;
}

}  // namespace nativesdk::sheets
