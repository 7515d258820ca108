#include "UI/ShopPanel.h"

#include <cmath>
#include <memory>
#include <optional>

#include <fmt/format.h>

#include "Meta/Economy.h"
#include "Meta/Inventory.h"
#include "Meta/ItemIds.h"
#include "Store/DecimalText.h"
#include "Store/PurchaseService.h"
#include "Store/StoreCatalogService.h"
#include "Store/StoreRemote.h"
#include "UI/Kit/UiKit.h"
#include "UI/Kit/UiModal.h"
#include "UI/Kit/UiSkin.h"
#include "UI/Toast/Toast.h"
#include "core/SceneObject.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/RectangleTransform.h"
#include "ui/UiText.h"

namespace quarvel {

namespace {

// Three rows of cards and the two gaps between them.
const float PacksHeight = ShopPanel::CardSize.y * 3 + 52;

// The label at size, shrinking as far as the caption size when a long price would not fit.
void SetLabel(engine::Button& button, float size, engine::TextMargins margins) {
  engine::UiText* label = UiKit::LabelOf(button);
  label->SetFontSize(size);
  label->SetMargins(margins);
  UiKit::AutoSize(*label, UiSkin::Get()->sizeCaption, size);
}

}  // namespace

UiModal& ShopPanel::Open(engine::RectangleTransform& canvas) {
  UiModal& modal = UiModal::Open(canvas, "Shop", PanelSize);
  modal.Owner().AddComponent<ShopPanel>().Build(modal);
  return modal;
}

double ShopPanel::BaseCoinsPerDollar(const std::vector<StoreCatalog::Product>& products) {
  std::optional<std::string> min;  // none: above every price
  double rate = 0;
  for (const StoreCatalog::Product& product : products) {
    if (product.Coins() <= 0 || (min && DecimalText::Compare(product.priceUsd, *min) >= 0)) continue;
    min = product.priceUsd;
    rate = product.Coins() / DecimalText::ToDouble(product.priceUsd);
  }
  return rate;
}

int ShopPanel::BonusPercent(const StoreCatalog::Product& product, double baseRate) {
  if (baseRate <= 0 || product.Coins() <= 0) return 0;
  const double rate = product.Coins() / DecimalText::ToDouble(product.priceUsd);
  return static_cast<int>(std::floor((rate / baseRate - 1) * 100));
}

void ShopPanel::Build(UiModal& owner) {
  modal = &owner;
  const auto skin = UiSkin::Get();
  engine::RectangleTransform& content = owner.Content();
  Header(content, "Coins", -10);

  packsRoot = &UiKit::Rect("Packs", content);
  packsRoot->SetAnchors({0, 1}, {1, 1});
  packsRoot->SetPivot({0.5f, 1});
  packsRoot->SetAnchoredPosition({0, -100});
  packsRoot->SetSizeDelta({0, PacksHeight});

  emptyText = &UiKit::Text(*packsRoot, "Empty", TextEmpty, skin->sizeBody, false);
  emptyText->SetWordWrapping(true);
  UiKit::Stretch(emptyText->Rectangle());

  const float y = -100 - PacksHeight;
  Header(content, "Boosters", y - 20);
  ItemCard(content, {-232, y - 240}, 1, Economy::MagnetPrice);
  ItemCard(content, {232, y - 240}, Economy::MagnetBundleCount, Economy::MagnetBundlePrice);

  catalogChanged = engine::ScopedSubscription<>(StoreCatalogService::Changed(),
                                                engine::Delegate<void()>::Of<&ShopPanel::RebuildPacks>(this));
  busyChanged = engine::ScopedSubscription<>(PurchaseService::BusyChanged(),
                                             engine::Delegate<void()>::Of<&ShopPanel::RefreshButtons>(this));
  RebuildPacks();
  StoreRemote::ShopVisible = true;
  StoreRemote::OnShopOpened();
}

void ShopPanel::OnDestroyed() {
  StoreRemote::ShopVisible = false;
  catalogChanged.Reset();
  busyChanged.Reset();
}

void ShopPanel::Header(engine::RectangleTransform& parent, const std::string& text, float y) {
  auto& header = UiKit::Text(parent, "Header_" + text, text, UiSkin::Get()->sizeBody + 6, false);
  UiKit::Place(header.Rectangle(), {0.5f, 1}, {0, y - 40}, {900, 80});
}

void ShopPanel::RebuildPacks() {
  for (engine::SceneObject* child : packsRoot->Owner().Children()) {
    if (child == &emptyText->Owner()) continue;
    // Destruction waits for the frame's end; the old card must not be found or tapped meanwhile.
    child->SetActive(false);
    engine::SceneObject::Destroy(child);
  }
  packButtons.clear();
  // A copy: a card's purchase may replace the catalog while the cards are still being built.
  const std::vector<StoreCatalog::Product> products = StoreCatalogService::Current().iap;
  emptyText->Owner().SetActive(products.empty());
  const double baseRate = BaseCoinsPerDollar(products);
  for (int tier = 0; tier < static_cast<int>(products.size()) && tier < MaxPacks; ++tier) {
    const engine::Vector2 position{(CardSize.x + Gap) * static_cast<float>(tier % Columns - 1),
                                   -(CardSize.y + Gap) * static_cast<float>(tier / Columns) - CardSize.y * 0.5f};
    PackCard(products[static_cast<std::size_t>(tier)], position, tier, baseRate);
  }
  RefreshButtons();
}

void ShopPanel::RefreshButtons() {
  const bool enabled = PurchaseService::CanPurchase();
  for (engine::Button* button : packButtons) button->SetInteractable(enabled);
}

void ShopPanel::PackCard(const StoreCatalog::Product& product, engine::Vector2 position, int tier, double baseRate) {
  const auto skin = UiSkin::Get();
  auto& card = UiKit::Image(*packsRoot, "Pack_" + product.productId, skin->card, true).Rectangle();
  UiKit::Place(card, {0.5f, 1}, position, CardSize);

  // Later packs show a larger heap of coins: 120 units for the first, 176 for the ninth.
  const float side = 120.0f + 7.0f * static_cast<float>(tier);
  auto& coin = UiKit::Image(card, "Coin", skin->iconCoin);
  coin.SetTapTarget(false);
  UiKit::Place(coin.Rectangle(), {0.5f, 1}, {0, -78 - side / 2 + 3.0f * static_cast<float>(tier)}, {side, side});

  auto& amount = UiKit::Text(card, "Amount", UiKit::FormatCoins(product.Coins()), skin->sizeBody + 4, false);
  UiKit::Place(amount.Rectangle(), {0.5f, 0}, {0, 170}, {270, 74});
  UiKit::AutoSize(amount, skin->sizeCaption, skin->sizeBody + 4);

  if (const int bonus = BonusPercent(product, baseRate); bonus > 0) {
    // White on the cream card would not read: the badge sits on a pill in the panel's text colour.
    auto& pill = UiKit::Image(card, "BonusPill", skin->toastBackground, true);
    pill.SetColor(skin->textOnPanel);
    pill.SetTapTarget(false);
    UiKit::Place(pill.Rectangle(), {0.5f, 1}, {0, -44}, {250, 60});
    auto& badge = UiKit::Text(card, "Bonus", fmt::format("+{}% bonus", bonus), skin->sizeCaption, true);
    UiKit::Place(badge.Rectangle(), {0.5f, 1}, {0, -44}, {270, 60});
    badge.SetMargins({18, 0, 18, 0});
    UiKit::AutoSize(badge, skin->sizeCaption * 0.6f, skin->sizeCaption);
  }

  auto& buy = UiKit::PrimaryButton(card, "Buy", product.PriceLabel(), [product] { PurchaseService::Buy(product); });
  UiKit::Place(*engine::RectangleOf(buy.Owner()), {0.5f, 0}, {0, 74}, {256, 128});
  SetLabel(buy, skin->sizeBody, {18, 6, 18, 18});
  packButtons.push_back(&buy);
}

void ShopPanel::ItemCard(engine::RectangleTransform& parent, engine::Vector2 position, int count, int price) {
  const auto skin = UiSkin::Get();
  auto& card = UiKit::Image(parent, "Item_Magnet" + std::to_string(count), skin->card, true).Rectangle();
  UiKit::Place(card, {0.5f, 1}, position, {438, 240});

  auto& magnet = UiKit::Image(card, "Magnet", skin->iconMagnet);
  magnet.SetTapTarget(false);
  UiKit::Place(magnet.Rectangle(), {0, 0.5f}, {92, 8}, {130, 130});
  // In the panel's colours: white would vanish into the cream card.
  auto& countText = UiKit::Text(magnet.Rectangle(), "Count", fmt::format("x{}", count), skin->sizeBody, false);
  countText.SetAlignment(engine::HorizontalAlignment::Right, countText.Vertical());
  UiKit::Place(countText.Rectangle(), {1, 0}, {-6, 14}, {110, 84});

  auto& buy =
      UiKit::PrimaryButton(card, "Buy", UiKit::FormatCoins(price), [count, price] { BuyMagnets(count, price); });
  auto& buyRect = *engine::RectangleOf(buy.Owner());
  UiKit::Place(buyRect, {1, 0.5f}, {-130, 0}, {236, 132});
  SetLabel(buy, skin->sizeBody, {76, 6, 18, 18});
  auto& coin = UiKit::Image(buyRect, "Coin", skin->iconCoin);
  coin.SetTapTarget(false);
  UiKit::Place(coin.Rectangle(), {0, 0.5f}, {58, 6}, {64, 64});
}

void ShopPanel::BuyMagnets(int count, int price) {
  auto options = std::make_shared<ToastOptions>();
  options->anchor = ToastAnchor::Center;
  if (!Inventory::TryExchange(ItemIds::Coin, price, ItemIds::Magnet, count, "shop_magnet")) {
    options->mergeKey = "shop_magnet_fail";
    Toast::Show(TextNotEnoughCoins, std::move(options));
    return;
  }
  options->mergeKey = "shop_magnet";
  options->mergeValue = count;
  options->mergeText = [](int total) { return "Magnet +" + std::to_string(total); };
  Toast::Show("Magnet +" + std::to_string(count), std::move(options));
}

}  // namespace quarvel
