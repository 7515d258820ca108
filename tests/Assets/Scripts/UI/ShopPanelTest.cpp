/*
 * Checks the shop from its price arithmetic up to the open panel. The panel tests share one path:
 * a catalog is loaded or applied, the shop is opened and stepped past its animation, buttons are
 * tapped, and the inventory, toasts or saves are read back. Coin packs go through the purchase
 * service to a fake backend, while boosters are paid for with coins from the inventory. The
 * services are static, so the fixture puts in its fakes before a shop opens, and a closed shop
 * must leave no listener behind.
 */
#include "UI/ShopPanel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../Store/FakeCatalogRequest.h"
#include "../Store/FakePurchaseBackend.h"
#include "Meta/Inventory.h"
#include "Meta/ItemIds.h"
#include "Meta/SaveManager.h"
#include "Store/DecimalText.h"
#include "Store/PurchaseService.h"
#include "Store/StoreCatalogService.h"
#include "Store/StoreRemote.h"
#include "UI/Kit/UiModal.h"
#include "UI/Toast/Toast.h"
#include "UiFixture.h"
#include "ui/Image.h"

namespace quarvel {
namespace {

using Product = StoreCatalog::Product;

Product Pack(const std::string& id, const std::string& price, std::vector<Reward> rewards) {
  return Product{id, price, std::move(rewards)};
}

// A catalog of count coin packs, p0 to p<count-1>, each a dollar dearer and 500 coins richer.
std::string Catalog(int count, int revision = 1) {
  // Catalog(2) gives p0 at "1" with 500 and p1 at "2" with 1000, the same rate for both. A count
  // of 0 gives an empty but valid list.
  std::string text = R"({"revision":)" + std::to_string(revision) + R"(,"iap":[)";
  for (int i = 0; i < count; ++i) {
    if (i > 0) text += ',';
    text += R"({"productId":"p)" + std::to_string(i) + R"(","priceUsd":")" + std::to_string(i + 1) +
            R"(","rewards":{"1":)" + std::to_string(500 * (i + 1)) + "}}";
  }
  return text + "]}";
}

TEST(ShopPricingTest, TheCheapestCoinPackSetsTheRateOthersAreMeasuredBy) {
  // The base is the coins per dollar of the cheapest pack that has coins, and a bonus is how far a
  // pack's own rate lies above it. First row: 500 / 0.99 is about 505, 3000 / 4.99 about 601,
  // which is 19 % more. Without any coins the base is 0, and the bonus must come out as 0 and not
  // as a division by zero.
  const struct {
    const char* name;
    std::vector<Product> products;
    double base;
    std::vector<int> bonuses;
  } rows[] = {
      {"a dearer pack with more per dollar",
       {Pack("s", "0.99", {{ItemIds::Coin, 500}}), Pack("l", "4.99", {{ItemIds::Coin, 3000}})},
       500 / 0.99,
       {0, 19}},
      {"magnets only: no badge, no base",
       {Pack("m", "0.49", {{ItemIds::Magnet, 5}}), Pack("s", "0.99", {{ItemIds::Coin, 500}})},
       500 / 0.99,
       {0, 0}},
      {"the first of equal prices counts, however written",
       {Pack("a", "1.50", {{ItemIds::Coin, 300}}), Pack("b", "001.5", {{ItemIds::Coin, 600}})},
       200,
       {0, 100}},
      {"a worse deal falls below zero (no badge)",
       {Pack("a", "1", {{ItemIds::Coin, 100}}), Pack("b", "2", {{ItemIds::Coin, 150}})},
       100,
       {0, -25}},
      {"no coins anywhere", {Pack("m", "1", {{ItemIds::Magnet, 1}})}, 0, {0}},
      {"order does not matter for the base",
       {Pack("l", "10", {{ItemIds::Coin, 2000}}), Pack("s", ".5", {{ItemIds::Coin, 50}})},
       100,
       {100, 0}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // The base comes from the whole list and is then used for every pack in it, the cheapest
    // included, which therefore gets 0.
    const double base = ShopPanel::BaseCoinsPerDollar(row.products);
    EXPECT_DOUBLE_EQ(base, row.base);
    std::vector<int> bonuses;
    for (const Product& product : row.products) bonuses.push_back(ShopPanel::BonusPercent(product, base));
    EXPECT_EQ(bonuses, row.bonuses);
  }
  // 10.9 % more per dollar rounds down to 10.
  EXPECT_EQ(ShopPanel::BonusPercent(Pack("x", "1", {{ItemIds::Coin, 1109}}), 1000), 10);
}

TEST(ShopPricingTest, PricesCompareExactly) {
  // The forms differ on purpose: no digit before the point, none after it, zeros in front. The
  // last pair has more digits than a double can hold and would be equal after conversion, so the
  // text itself must be compared.
  const struct {
    const char* a;
    const char* b;
    int expected;
  } rows[] = {{"0.99", "1", -1},  {"10", "9.99", 1}, {"1.", "1.000", 0},
              {".45", "0.5", -1}, {"007", "7", 0},   {"12345678901234567890.1", "12345678901234567890.09", 1}};
  for (const auto& row : rows) {
    EXPECT_EQ(DecimalText::Compare(row.a, row.b), row.expected) << row.a << " vs " << row.b;
    // Swapping the two must turn the sign around, and equal prices stay at 0.
    EXPECT_EQ(DecimalText::Compare(row.b, row.a), -row.expected) << row.b << " vs " << row.a;
  }
  EXPECT_DOUBLE_EQ(DecimalText::ToDouble(".5"), 0.5);
  EXPECT_DOUBLE_EQ(DecimalText::ToDouble("4.99"), 4.99);
}

class ShopPanelTest : public testing::UiFixture {
 protected:
  ShopPanelTest() {
    // The members are initialised before this body runs, although they are declared further down,
    // so both fakes exist here. Each test gets a fresh pair.
    PurchaseService::SetBackend(backend);
    StoreRemote::SetRequest(request);
  }

  UiModal& OpenShop() {
    UiModal& modal = ShopPanel::Open(CanvasRect());
    StepFor(0.3);  // the open animation
    return modal;
  }
  static ShopPanel& PanelOf(UiModal& modal) { return *modal.Owner().GetComponent<ShopPanel>(); }
  static engine::SceneObject& Packs(UiModal& modal) { return *modal.Content().Owner().Find("Packs"); }
  // The pack cards shown now, in order.
  static std::vector<engine::SceneObject*> Cards(UiModal& modal) {
    std::vector<engine::SceneObject*> cards;
    for (engine::SceneObject* child : Packs(modal).Children()) {
      // The list also holds the "Empty" text, and replaced cards stay in it, inactive, until the
      // frame ends; both must be left out.
      if (child->ActiveSelf() && child->Name().starts_with("Pack_")) cards.push_back(child);
    }
    return cards;
  }
  static bool Interactable(const engine::SceneObject& object) {
    return object.GetComponent<engine::Button>()->IsInteractable();
  }
  void LoadShippedCatalog() {
    StoreCatalogService::LoadLocal();
    // The expected packs are the shipped ones, so a catalog from another source would make the
    // later checks meaningless.
    ASSERT_EQ(StoreCatalogService::Source(), "fallback");
  }

  std::shared_ptr<testing::FakePurchaseBackend> backend = std::make_shared<testing::FakePurchaseBackend>();
  std::shared_ptr<testing::FakeCatalogRequest> request = std::make_shared<testing::FakeCatalogRequest>();
};

TEST_F(ShopPanelTest, ShowsTheShippedPacksInAGridOfThreeWithGrowingCoinsAndBadges) {
  LoadShippedCatalog();
  UiModal& modal = OpenShop();
  EXPECT_EQ(modal.Owner().Name(), "Modal_Shop");
  EXPECT_EQ(modal.Panel().Size(), engine::Vector2(1060, 1940));
  // Room for three rows, although six packs fill only two: the third row sits at -1052, and the
  // 200 that the first row has above it fits below as well, giving 1252.
  EXPECT_EQ(engine::RectangleOf(Packs(modal))->Size().y, 1252);
  EXPECT_FALSE(At(Packs(modal), "Empty").ActiveSelf());

  // Cards fill each row from the left, 318 apart, with rows 426 apart: the fifth pack is second in
  // the second row, at (0, -626). Bonuses are measured against the first pack's 505 coins per
  // dollar; 1100 / 1.99 is about 553, so 9 %.
  const struct {
    const char* id;
    engine::Vector2 position;
    const char* amount;
    const char* price;
    const char* bonus;  // "" for none
  } expected[] = {
      {"coins_500", {-318, -200}, "500", "$0.99", ""},
      {"coins_1100", {0, -200}, "1,100", "$1.99", "+9% bonus"},
      {"coins_3000", {318, -200}, "3,000", "$4.99", "+19% bonus"},
      {"coins_6500", {-318, -626}, "6,500", "$9.99", "+28% bonus"},
      {"coins_14000", {0, -626}, "14,000", "$19.99", "+38% bonus"},
      {"coins_40000", {318, -626}, "40,000", "$49.99", "+58% bonus"},
  };
  const std::vector<engine::SceneObject*> cards = Cards(modal);
  ASSERT_EQ(cards.size(), std::size(expected));
  for (std::size_t tier = 0; tier < cards.size(); ++tier) {
    SCOPED_TRACE(expected[tier].id);
    const engine::SceneObject& card = *cards[tier];
    EXPECT_EQ(card.Name(), std::string("Pack_") + expected[tier].id);
    EXPECT_EQ(engine::RectangleOf(card)->AnchoredPosition(), expected[tier].position);
    EXPECT_EQ(engine::RectangleOf(card)->Size(), ShopPanel::CardSize);
    // The coin picture grows by 7 with each pack, from 120 on the first to 155 on the sixth.
    const float side = 120.0f + 7.0f * static_cast<float>(tier);
    EXPECT_EQ(engine::RectangleOf(At(card, "Coin"))->Size(), engine::Vector2(side, side));
    EXPECT_EQ(TextOf(At(card, "Amount")), expected[tier].amount);
    EXPECT_EQ(TextOf(At(card, "Buy")), expected[tier].price);
    // Find is used because null is a valid answer: a pack with a bonus of 0 has no badge at all.
    engine::SceneObject* bonus = card.Find("Bonus");
    EXPECT_EQ(bonus ? TextOf(*bonus) : "", expected[tier].bonus);
  }
  EXPECT_EQ(PanelOf(modal).PackButtons().size(), 6u);
  EXPECT_EQ(TextOf(At(modal.Content().Owner(), "Item_Magnet1/Buy")), "50");
  // The bundle has its own price: five single magnets would cost 250.
  EXPECT_EQ(TextOf(At(modal.Content().Owner(), "Item_Magnet5/Buy")), "200");
  EXPECT_EQ(TextOf(At(modal.Content().Owner(), "Item_Magnet5/Magnet/Count")), "x5");
}

TEST_F(ShopPanelTest, AtMostNinePacksAndAnEmptyCatalogSaysSo) {
  ASSERT_TRUE(StoreCatalogService::ApplyRemoteData(Catalog(12)));
  UiModal& modal = OpenShop();
  const std::vector<engine::SceneObject*> cards = Cards(modal);
  ASSERT_EQ(cards.size(), 9u);
  // Packs keep the catalog's order, so the ninth is p8, and p9 to p11 are left out. It is third in
  // the third row: -200 - 2 * 426 = -1052.
  EXPECT_EQ(cards.back()->Name(), "Pack_p8");
  EXPECT_EQ(engine::RectangleOf(*cards.back())->AnchoredPosition(), engine::Vector2(318, -1052));

  // The server now sells nothing: the cards go, the text comes, the boosters stay.
  ASSERT_TRUE(StoreCatalogService::ApplyRemoteData(R"({"revision":2,"iap":[]})"));
  // Replaced cards are removed at the end of a frame, so the count of children below needs this
  // step.
  Step();
  EXPECT_TRUE(Cards(modal).empty());
  EXPECT_EQ(Packs(modal).Children().size(), 1u);  // the old cards are gone at the frame's end
  EXPECT_TRUE(At(Packs(modal), "Empty").ActiveSelf());
  EXPECT_EQ(TextOf(At(Packs(modal), "Empty")), "No coin packs are available right now.");
  // Exactly the price of one magnet, to show that boosters sell without any pack in the catalog.
  Inventory::Add(ItemIds::Coin, 50, "test");
  Tap(At(modal.Content().Owner(), "Item_Magnet1/Buy"));
  EXPECT_EQ(Inventory::Get(ItemIds::Magnet), 1);
}

TEST_F(ShopPanelTest, PackButtonsGreyWhileAPurchaseIsBusyAndMagnetsStayOnSale) {
  LoadShippedCatalog();
  UiModal& modal = OpenShop();
  const std::vector<engine::SceneObject*> cards = Cards(modal);
  Tap(At(*cards[2], "Buy"));  // a real tap starts the payment
  ASSERT_EQ(backend->started.size(), 1u);
  EXPECT_EQ(backend->started[0].productId, "coins_3000");
  EXPECT_TRUE(PurchaseService::Busy());
  for (const engine::SceneObject* card : Cards(modal)) EXPECT_FALSE(Interactable(At(*card, "Buy"))) << card->Name();
  // Magnets cost coins and involve no payment, so a busy purchase service does not block them.
  EXPECT_TRUE(Interactable(At(modal.Content().Owner(), "Item_Magnet1/Buy")));
  EXPECT_TRUE(Interactable(At(modal.Content().Owner(), "Item_Magnet5/Buy")));

  // A new catalog meanwhile: new cards, still grey.
  ASSERT_TRUE(StoreCatalogService::ApplyRemoteData(Catalog(2)));
  ASSERT_EQ(Cards(modal).size(), 2u);
  // These cards were made after the purchase began, so they cannot rely on being told of the
  // change; they have to read the busy state as they are built.
  for (const engine::SceneObject* card : Cards(modal)) EXPECT_FALSE(Interactable(At(*card, "Buy")));

  // The answer is matched by the id of the started payment. The pack has left the catalog by now,
  // which holds just p0 and p1, yet its 3000 coins must still arrive.
  PurchaseService::OnVerified(backend->started[0].clientPurchaseId, "tx-1", "coins_3000", "");
  // No frame is stepped in between: the buttons follow the busy state at once.
  for (const engine::SceneObject* card : Cards(modal)) EXPECT_TRUE(Interactable(At(*card, "Buy")));
  EXPECT_EQ(Inventory::Get(ItemIds::Coin), 3000);
}

TEST_F(ShopPanelTest, MagnetsCostCoinsAndQuickBuysMergeIntoOneToast) {
  UiModal& modal = OpenShop();
  engine::SceneObject& bundle = At(modal.Content().Owner(), "Item_Magnet5/Buy");
  // One coin short of the bundle's 200.
  Inventory::Add(ItemIds::Coin, 199, "test");
  std::vector<std::string> saves;
  SaveManager::Saved().Add(engine::Delegate<void(const std::string&)>::Lambda(
      [&saves](const std::string& reason) { saves.push_back(reason); }));
  // Empties the queue, so the next call returns just the toasts of the tap that follows.
  Toast::TakeRequests();

  Tap(bundle);
  // A refused sale leaves everything alone: no coins taken, no magnets given, nothing saved.
  EXPECT_EQ(Inventory::Get(ItemIds::Coin), 199);
  EXPECT_EQ(Inventory::Get(ItemIds::Magnet), 0);
  EXPECT_TRUE(saves.empty());
  std::vector<ToastRequest> toasts = Toast::TakeRequests();
  ASSERT_EQ(toasts.size(), 1u);
  EXPECT_EQ(toasts[0].text, "Not enough coins");
  // Refusals have a key of their own, so they are not merged into the toast of a successful sale.
  EXPECT_EQ(toasts[0].options->mergeKey, "shop_magnet_fail");
  EXPECT_EQ(toasts[0].options->anchor, ToastAnchor::Center);

  // 199 + 201 = 400, enough for two bundles and nothing more.
  Inventory::Add(ItemIds::Coin, 201, "test");
  // Forgets whatever was saved before the sales, so the list below holds just theirs.
  saves.clear();
  Tap(bundle);
  Tap(bundle);
  EXPECT_EQ(Inventory::Get(ItemIds::Coin), 0);
  EXPECT_EQ(Inventory::Get(ItemIds::Magnet), 10);
  EXPECT_EQ(saves, (std::vector<std::string>{"shop_magnet", "shop_magnet"}));
  toasts = Toast::TakeRequests();
  // Each sale still sends its own request; the shared key and the value of 5 are what allow the
  // toast to join them.
  ASSERT_EQ(toasts.size(), 2u);
  for (const ToastRequest& toast : toasts) {
    EXPECT_EQ(toast.options->mergeKey, "shop_magnet");
    EXPECT_EQ(toast.options->mergeValue, 5);
    EXPECT_EQ(toast.options->anchor, ToastAnchor::Center);
  }
  // The joined text is made from the total, here 5 + 5, and not from one sale.
  EXPECT_EQ(toasts[0].options->mergeText(10), "Magnet +10");
}

TEST_F(ShopPanelTest, UndoAndShuffleSellForTheirOwnPricesIntoTheirOwnBalances) {
  UiModal& modal = OpenShop();
  const struct {
    const char* card;
    std::int32_t itemId;
    int price;
    const char* key;
    const char* toast;
  } offers[] = {{"Item_Undo1", ItemIds::Undo, 40, "shop_undo", "Undo +1"},
                {"Item_Shuffle1", ItemIds::Shuffle, 60, "shop_shuffle", "Shuffle +1"}};
  // Every round ends with no coins left, so the next offer starts from an even balance.
  for (const auto& offer : offers) {
    SCOPED_TRACE(offer.card);
    engine::SceneObject& buy = At(modal.Content().Owner(), std::string(offer.card) + "/Buy");
    EXPECT_EQ(TextOf(buy), std::to_string(offer.price));
    // One below the price, 39 for the undo, must be refused; the single coin added later makes the
    // same button sell.
    Inventory::Add(ItemIds::Coin, offer.price - 1, "test");
    Toast::TakeRequests();
    Tap(buy);
    std::vector<ToastRequest> toasts = Toast::TakeRequests();
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].text, "Not enough coins");
    EXPECT_EQ(toasts[0].options->mergeKey, std::string(offer.key) + "_fail");
    EXPECT_EQ(Inventory::Get(offer.itemId), 0);

    Inventory::Add(ItemIds::Coin, 1, "test");
    Tap(buy);
    EXPECT_EQ(Inventory::Get(ItemIds::Coin), 0);
    EXPECT_EQ(Inventory::Get(offer.itemId), 1);
    // The purchase goes into its own balance and must not count as a magnet.
    EXPECT_EQ(Inventory::Get(ItemIds::Magnet), 0);
    toasts = Toast::TakeRequests();
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].text, offer.toast);
    EXPECT_EQ(toasts[0].options->mergeKey, offer.key);
  }
}

TEST_F(ShopPanelTest, TheOpenShopIsVisibleToTheRefreshUntilItIsGone) {
  UiModal& modal = OpenShop();
  EXPECT_TRUE(StoreRemote::ShopVisible);
  // Opening the shop asks the server for the catalog, and does so once.
  EXPECT_EQ(request->sent, 1);
  // The catalog travels inside an envelope with a status and a code, where the tests above hand it
  // over bare.
  request->Answer(R"({"httpStatus":200,"code":0,"data":)" + Catalog(4) + "}");
  EXPECT_EQ(Cards(modal).size(), 4u);  // the fresh catalog shows at once

  modal.Close();
  // Closing is animated too, so the panel is gone only after these frames.
  StepFor(0.3);
  EXPECT_FALSE(StoreRemote::ShopVisible);
  // A listener left in either list would later be called for a panel that no longer exists.
  EXPECT_EQ(StoreCatalogService::Changed().Count(), 0u);
  EXPECT_EQ(PurchaseService::BusyChanged().Count(), 0u);
}

}  // namespace
}  // namespace quarvel
