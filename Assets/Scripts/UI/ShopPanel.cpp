/*
 * Builds the shop on a modal and keeps its coin packs up to date. Open attaches a ShopPanel to the
 * modal's object, and Build lays out the content once, then subscribes to catalog and purchase
 * events. A catalog change rebuilds the pack cards through RebuildPacks, while a change of
 * purchase state only runs RefreshButtons over the buttons already there. Pack buttons go to
 * PurchaseService; booster buttons exchange coins through Inventory and report by toast.
 * OnDestroyed takes back the visibility flag, the toast lane and both subscriptions.
 */
#include "UI/ShopPanel.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>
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

// Packs of 100 coins at "0.99" and 600 at "4.99" give 100 / 0.99, about 101, because the first is
// cheaper. Prices are compared as decimal text, and only the rate itself is worked out in floating
// point.
double ShopPanel::BaseCoinsPerDollar(const std::vector<StoreCatalog::Product>& products) {
  std::optional<std::string> min;  // none: above every price
  double rate = 0;
  for (const StoreCatalog::Product& product : products) {
    // Skipping on an equal price is what keeps the first of several cheapest packs.
    if (product.Coins() <= 0 || (min && DecimalText::Compare(product.priceUsd, *min) >= 0)) continue;
    min = product.priceUsd;
    rate = product.Coins() / DecimalText::ToDouble(product.priceUsd);
  }
  return rate;
}

// With a base of 100 / 0.99, a pack of 600 coins at "4.99" has a rate of about 120.2, a ratio of
// 1.1904, and so yields 19. A pack worse than the base gives a negative number; PackCard shows a
// badge only above 0.
int ShopPanel::BonusPercent(const StoreCatalog::Product& product, double baseRate) {
  // A base rate of 0 means that no pack grants coins; returning here also avoids dividing by it.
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
  // Anchored to both top corners with a width delta of 0, the root spans the content's full width
  // at a fixed height.
  packsRoot->SetAnchors({0, 1}, {1, 1});
  packsRoot->SetPivot({0.5f, 1});
  packsRoot->SetAnchoredPosition({0, -100});
  packsRoot->SetSizeDelta({0, PacksHeight});

  // A child of packsRoot, like the cards, which is why RebuildPacks has to pass over it when
  // clearing.
  emptyText = &UiKit::Text(*packsRoot, "Empty", TextEmpty, skin->sizeBody, false);
  emptyText->SetWordWrapping(true);
  UiKit::Stretch(emptyText->Rectangle());

  // The lower edge of the pack area: PacksHeight is 3 * 400 + 52 = 1252, so y is -1352.
  const float y = -100 - PacksHeight;
  Header(content, "Boosters", y - 20);
  const BoosterOffer offers[] = {
      {ItemIds::Magnet, skin->iconMagnet, 1, Economy::MagnetPrice},
      {ItemIds::Magnet, skin->iconMagnet, Economy::MagnetBundleCount, Economy::MagnetBundlePrice},
      {ItemIds::Undo, skin->iconUndo, 1, Economy::UndoPrice},
      {ItemIds::Shuffle, skin->iconShuffle, 1, Economy::ShufflePrice},
  };
  // The step is 222 + 16 = 238, and the four cards sit at -357, -119, 119 and 357. The 1.5 below
  // centres exactly four offers and must change with their number.
  const float step = BoosterCardSize.x + 16;
  for (std::size_t i = 0; i < std::size(offers); ++i)
    ItemCard(content, {step * (static_cast<float>(i) - 1.5f), y - 240}, offers[i]);

  // Both subscriptions stand before OnShopOpened is called, so a catalog that arrives in answer
  // reaches this panel.
  catalogChanged = engine::ScopedSubscription<>(StoreCatalogService::Changed(),
                                                engine::Delegate<void()>::Of<&ShopPanel::RebuildPacks>(this));
  busyChanged = engine::ScopedSubscription<>(PurchaseService::BusyChanged(),
                                             engine::Delegate<void()>::Of<&ShopPanel::RefreshButtons>(this));
  // The events report only changes, so the first set of cards has to be built by hand.
  RebuildPacks();
  toastLane.emplace(ToastLaneOffset);
  StoreRemote::ShopVisible = true;
  StoreRemote::OnShopOpened();
}

// Dropping the subscriptions keeps later catalog or purchase events from calling into a destroyed
// panel.
void ShopPanel::OnDestroyed() {
  StoreRemote::ShopVisible = false;
  toastLane.reset();
  catalogChanged.Reset();
  busyChanged.Reset();
}

// y is the header's top edge: the text is placed by its centre, 40 lower, which is half its height
// of 80.
void ShopPanel::Header(engine::RectangleTransform& parent, const std::string& text, float y) {
  auto& header = UiKit::Text(parent, "Header_" + text, text, UiSkin::Get()->sizeBody + 6, false);
  UiKit::Place(header.Rectangle(), {0.5f, 1}, {0, y - 40}, {900, 80});
}

// Replaces every card instead of updating them in place. Runs once from Build and again at each
// catalog change.
void ShopPanel::RebuildPacks() {
  for (engine::SceneObject* child : packsRoot->Owner().Children()) {
    if (child == &emptyText->Owner()) continue;
    // Destruction waits for the frame's end; the old card must not be found or tapped meanwhile.
    child->SetActive(false);
    engine::SceneObject::Destroy(child);
  }
  // These pointers belong to the cards just destroyed, and RefreshButtons would otherwise still
  // use them.
  packButtons.clear();
  // A copy: a card's purchase may replace the catalog while the cards are still being built.
  const std::vector<StoreCatalog::Product> products = StoreCatalogService::Current().iap;
  emptyText->Owner().SetActive(products.empty());
  // Taken over the whole catalog, including products past MaxPacks that get no card.
  const double baseRate = BaseCoinsPerDollar(products);
  for (int tier = 0; tier < static_cast<int>(products.size()) && tier < MaxPacks; ++tier) {
    // Columns are 292 + 26 = 318 apart around the middle, rows 426 apart. Tier 4 has column 4 % 3
    // - 1 = 0 and row 4 / 3 = 1, so it lands at (0, -626).
    const engine::Vector2 position{(CardSize.x + Gap) * static_cast<float>(tier % Columns - 1),
                                   -(CardSize.y + Gap) * static_cast<float>(tier / Columns) - CardSize.y * 0.5f};
    PackCard(products[static_cast<std::size_t>(tier)], position, tier, baseRate);
  }
  // New buttons must take on the current state, since a purchase may already be under way.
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
  // The 3 units per tier nearly offset the growth in size: the centre is at -138 for the first
  // pack and -142 for the ninth.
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
    // Margins of 18 on both sides of the 270 wide text leave 234, which stays inside the 250 wide
    // pill.
    badge.SetMargins({18, 0, 18, 0});
    UiKit::AutoSize(badge, skin->sizeCaption * 0.6f, skin->sizeCaption);
  }

  // The product is captured by value because the list it comes from is local to RebuildPacks.
  auto& buy = UiKit::PrimaryButton(card, "Buy", product.PriceLabel(), [product] { PurchaseService::Buy(product); });
  UiKit::Place(*engine::RectangleOf(buy.Owner()), {0.5f, 0}, {0, 74}, {256, 128});
  SetLabel(buy, skin->sizeBody, {18, 6, 18, 18});
  packButtons.push_back(&buy);
}

void ShopPanel::ItemCard(engine::RectangleTransform& parent, engine::Vector2 position, const BoosterOffer& offer) {
  const auto skin = UiSkin::Get();
  const std::string name = ItemIds::DisplayName(offer.itemId);
  // The count in the name tells the single magnet's card from the bundle's.
  auto& card = UiKit::Image(parent, "Item_" + name + std::to_string(offer.count), skin->card, true).Rectangle();
  UiKit::Place(card, {0.5f, 1}, position, BoosterCardSize);

  auto& picture = UiKit::Image(card, name, offer.picture);
  picture.SetTapTarget(false);
  UiKit::Place(picture.Rectangle(), {0.5f, 1}, {-30, -76}, {112, 112});
  // In the panel's colours: white would vanish into the cream card.
  auto& countText = UiKit::Text(picture.Rectangle(), "Count", fmt::format("x{}", offer.count), skin->sizeBody, false);
  countText.SetAlignment(engine::HorizontalAlignment::Left, countText.Vertical());
  UiKit::Place(countText.Rectangle(), {1, 0}, {44, 24}, {100, 84});

  // Plain copies for the handler: the offer lives in an array local to Build, gone by the time of
  // a tap.
  const std::int32_t itemId = offer.itemId;
  const int count = offer.count, price = offer.price;
  auto& buy = UiKit::PrimaryButton(card, "Buy", UiKit::FormatCoins(price),
                                   [itemId, count, price] { BuyBoosters(itemId, count, price); });
  auto& buyRect = *engine::RectangleOf(buy.Owner());
  UiKit::Place(buyRect, {0.5f, 0}, {0, 66}, {204, 116});
  // The wide left margin keeps the price clear of the coin picture placed at the button's left.
  SetLabel(buy, skin->sizeBody, {62, 6, 14, 16});
  auto& coin = UiKit::Image(buyRect, "Coin", skin->iconCoin);
  coin.SetTapTarget(false);
  UiKit::Place(coin.Rectangle(), {0, 0.5f}, {40, 5}, {54, 54});
}

void ShopPanel::BuyBoosters(std::int32_t itemId, int count, int price) {
  std::string key = ItemIds::DisplayName(itemId);
  // The lambda takes unsigned char because std::tolower is undefined for negative values other
  // than EOF.
  std::transform(key.begin(), key.end(), key.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  key = "shop_" + key;  // "shop_magnet", "shop_undo", "shop_shuffle"
  auto options = std::make_shared<ToastOptions>();
  options->anchor = ToastAnchor::Center;
  if (!Inventory::TryExchange(ItemIds::Coin, price, itemId, count, key)) {
    // A key of its own keeps a failure from merging with the toast of an earlier success.
    options->mergeKey = key + "_fail";
    Toast::Show(TextNotEnoughCoins, std::move(options));
    return;
  }
  const std::string name = ItemIds::DisplayName(itemId);
  options->mergeKey = key;
  // Both magnet offers share one key, so buying one and then five while the toast can still merge
  // reads "+6".
  options->mergeValue = count;
  options->mergeText = [name](int total) { return name + " +" + std::to_string(total); };
  Toast::Show(name + " +" + std::to_string(count), std::move(options));
}

}  // namespace quarvel
