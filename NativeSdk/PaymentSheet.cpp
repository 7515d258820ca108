#include "PaymentSheet.h"

#include "SheetUi.h"
#include "core/SceneObject.h"
#include "input/Input.h"
#include "ui/Button.h"
#include "ui/Image.h"

namespace nativesdk {

PaymentSheet& PaymentSheet::Open(const std::string& productTitle, const std::string& priceLabel, Choice onChoice) {
  auto& sheet = sheets::Canvas(ObjectName, SortingOrder).AddComponent<PaymentSheet>();
  sheet.onChoice_ = std::move(onChoice);

  auto& panel = sheets::Box(sheet.Owner(), "Panel", {0, 0}, {1000, 820}, {0.97f, 0.97f, 0.99f, 1}).Owner();
  sheets::Line(panel, "Heading", "Local payment", {0, 290}, {900, 110}, 56, {0.35f, 0.35f, 0.42f, 1});
  sheets::Line(panel, "Product", productTitle, {0, 140}, {900, 130}, 72, {0.1f, 0.1f, 0.15f, 1});
  sheets::Line(panel, "Price", priceLabel, {0, -10}, {900, 120}, 84, {0.1f, 0.45f, 0.2f, 1});

  sheet.buy_ = &sheets::Button(panel, "Buy", "Buy", 230, {0.16f, 0.6f, 0.3f, 1});
  sheet.cancel_ = &sheets::Button(panel, "Cancel", "Cancel", -230, {0.55f, 0.55f, 0.6f, 1});
  sheet.buy_->Clicked().Add(engine::Delegate<void()>::Lambda([&sheet] { sheet.Choose(true); }));
  sheet.cancel_->Clicked().Add(engine::Delegate<void()>::Lambda([&sheet] { sheet.Choose(false); }));
  // The back key cancels the sheet, and only the sheet: the game's screens under it never see it.
  engine::Input::HoldBackKey(&sheet, [&sheet] { sheet.Choose(false); });
  return sheet;
}

void PaymentSheet::Choose(bool bought) { sheets::ChooseOnce(onChoice_, Owner(), bought); }

void PaymentSheet::OnDestroyed() {
  engine::Input::ReleaseBackKey(this);
  Choose(false);
}

}  // namespace nativesdk
