#include "PaymentSheet.h"

#include <memory>

#include "core/Log.h"
#include "core/SceneObject.h"
#include "resources/Resources.h"
#include "text/Font.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectangleTransform.h"
#include "ui/UiObject.h"
#include "ui/UiText.h"

namespace nativesdk {
namespace {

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
  label.SetTapTarget(false);
  label.SetText(text);
  return label;
}

engine::Image& Box(engine::SceneObject& parent, const std::string& name, engine::Vector2 position, engine::Vector2 size,
                   engine::Color color) {
  auto& rt = Place(engine::CreateUiRectangle(name, &parent), position, size);
  auto& image = rt.Owner().AddComponent<engine::Image>();
  image.SetColor(color);
  return image;
}

engine::Button& SheetButton(engine::SceneObject& panel, const std::string& name, const std::string& text, float x,
                            engine::Color color) {
  auto& image = Box(panel, name, {x, -260}, {420, 170}, color);
  auto& button = image.Owner().AddComponent<engine::Button>();
  button.SetTargetGraphic(&image);
  Label(image.Rectangle(), "Label", text, 64, engine::Color::White());
  return button;
}

}  // namespace

PaymentSheet& PaymentSheet::Open(const std::string& productTitle, const std::string& priceLabel, Choice onChoice) {
  auto& canvas = engine::CreateScreenCanvas(std::string(ObjectName), SortingOrder);
  canvas.Owner().KeepAcrossScenes();
  auto& sheet = canvas.Owner().AddComponent<PaymentSheet>();
  sheet.onChoice_ = std::move(onChoice);

  // The dimmed backdrop is a tap target, so nothing under the sheet can be pressed.
  auto& dim = engine::CreateUiRectangle("Dim", &canvas.Owner());
  dim.SetAnchors({0, 0}, {1, 1});
  dim.SetOffsets({0, 0}, {0, 0});
  dim.Owner().AddComponent<engine::Image>().SetColor({0, 0, 0, 0.6f});

  auto& panel = Box(canvas.Owner(), "Panel", {0, 0}, {1000, 820}, {0.97f, 0.97f, 0.99f, 1});
  auto& heading = Place(engine::CreateUiRectangle("Heading", &panel.Owner()), {0, 290}, {900, 110});
  Label(heading, "Text", "Local payment", 56, {0.35f, 0.35f, 0.42f, 1});
  auto& title = Place(engine::CreateUiRectangle("Product", &panel.Owner()), {0, 140}, {900, 130});
  Label(title, "Text", productTitle, 72, {0.1f, 0.1f, 0.15f, 1});
  auto& price = Place(engine::CreateUiRectangle("Price", &panel.Owner()), {0, -10}, {900, 120});
  Label(price, "Text", priceLabel, 84, {0.1f, 0.45f, 0.2f, 1});

  sheet.buy_ = &SheetButton(panel.Owner(), "Buy", "Buy", 230, {0.16f, 0.6f, 0.3f, 1});
  sheet.cancel_ = &SheetButton(panel.Owner(), "Cancel", "Cancel", -230, {0.55f, 0.55f, 0.6f, 1});
  sheet.buy_->Clicked().Add(engine::Delegate<void()>::Lambda([&sheet] { sheet.Choose(true); }));
  sheet.cancel_->Clicked().Add(engine::Delegate<void()>::Lambda([&sheet] { sheet.Choose(false); }));
  return sheet;
}

void PaymentSheet::Choose(bool bought) {
  if (!onChoice_) return;
  auto choice = std::move(onChoice_);
  onChoice_ = nullptr;
  if (!Owner().IsDestroying()) engine::SceneObject::Destroy(&Owner());
  choice(bought);
}

void PaymentSheet::OnDestroyed() { Choose(false); }

}  // namespace nativesdk
