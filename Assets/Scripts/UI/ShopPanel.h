#pragma once
// The shop: a modal "Shop" with up to nine real-money coin packs from the current catalog and a
// row of cards that sell boosters for coins (one magnet, five magnets, one undo, one shuffle).
//
// While open it tells the remote refresh that the shop is visible (and asks for a fresh
// catalog), rebuilds the pack cards whenever the catalog changes and greys the pack buttons
// while a purchase is under way. The booster buttons never grey: they spend coins, not money.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Store/StoreCatalog.h"
#include "UI/Toast/ToastLane.h"
#include "core/Component.h"
#include "core/Event.h"
#include "core/Math.h"

namespace engine {
class Button;
struct Sprite;
class RectangleTransform;
class UiText;
}  // namespace engine

namespace quarvel {

class UiModal;

class ShopPanel : public engine::Component {
 public:
  static constexpr int Columns = 3;
  static inline const engine::Vector2 CardSize{292, 400};
  static inline const engine::Vector2 BoosterCardSize{222, 250};
  static constexpr float Gap = 26;
  static constexpr int MaxPacks = 9;
  static inline const engine::Vector2 PanelSize{1060, 1940};
  static constexpr const char* TextEmpty = "No coin packs are available right now.";
  static constexpr const char* TextNotEnoughCoins = "Not enough coins";
  static inline const engine::Vector2 ToastLaneOffset{0, -1070};

  // Opens the shop's modal under canvas, builds the panel on it and returns the modal.
  static UiModal& Open(engine::RectangleTransform& canvas);

  // Coins per dollar of the cheapest pack that grants coins (the first of equal prices), or 0.
  static double BaseCoinsPerDollar(const std::vector<StoreCatalog::Product>& products);
  // How many percent more coins per dollar than the base rate, rounded down; 0 without coins.
  static int BonusPercent(const StoreCatalog::Product& product, double baseRate);

  const std::vector<engine::Button*>& PackButtons() const { return packButtons; }

 protected:
  void OnDestroyed() override;

 private:
  void Build(UiModal& owner);
  void RebuildPacks();
  void RefreshButtons();
  void PackCard(const StoreCatalog::Product& product, engine::Vector2 position, int tier, double baseRate);
  // A booster for coins: its item, its picture, how many a purchase gives and for how much.
  struct BoosterOffer {
    std::int32_t itemId;
    std::shared_ptr<const engine::Sprite> picture;
    int count;
    int price;
  };
  void ItemCard(engine::RectangleTransform& parent, engine::Vector2 position, const BoosterOffer& offer);
  static void Header(engine::RectangleTransform& parent, const std::string& text, float y);
  static void BuyBoosters(std::int32_t itemId, int count, int price);

  UiModal* modal = nullptr;
  engine::RectangleTransform* packsRoot = nullptr;
  std::vector<engine::Button*> packButtons;
  engine::UiText* emptyText = nullptr;
  engine::ScopedSubscription<> catalogChanged;
  engine::ScopedSubscription<> busyChanged;
  std::optional<ToastLane> toastLane;
};

}  // namespace quarvel
