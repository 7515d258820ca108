/*
 * Spends the level's boosters and sells one when none is left. A button tap enters UseBooster,
 * which either lets the controller act and then takes one booster off, or goes to OfferPurchase; a
 * confirmed purchase comes back into UseBooster. Free counts live in the boosters map, owned ones
 * in Inventory, and the pad shows both together. Init has to run first, since it fills the map,
 * wires the pad and starts listening to the inventory.
 */
#include "Boosters/PlayerBoosters.h"

#include <memory>
#include <string>

#include "LevelEngine/LevelController.h"
#include "Meta/Economy.h"
#include "Meta/Inventory.h"
#include "Meta/ItemIds.h"
#include "UI/Toast/Toast.h"
#include "UI/UIBoostersPad.h"
#include "core/Time.h"

namespace quarvel {

namespace {

void ShowToast(std::string text, const char* mergeKey) { Toast::Show(std::move(text), std::string(mergeKey)); }

}  // namespace

PlayerBoosters::Offer PlayerBoosters::OfferOf(BoosterType type) {
  switch (type) {
    case BoosterType::UNDO:
      return {ItemIds::Undo, Economy::UndoPrice, "an Undo"};
    case BoosterType::SHUFFLE:
      return {ItemIds::Shuffle, Economy::ShufflePrice, "a Shuffle"};
    case BoosterType::MAGNET:
      break;
  }
  // An unknown type would also get the magnet's offer, which is why Available and UseBooster test
  // IsBoosterType first.
  return {ItemIds::Magnet, Economy::MagnetPrice, "a Magnet"};
}

int PlayerBoosters::Free(BoosterType type) const {
  auto it = boosters.find(type);
  return it == boosters.end() ? 0 : it->second;
}

int PlayerBoosters::Available(BoosterType type) const {
  const int owned = IsBoosterType(type) ? Inventory::Get(OfferOf(type).itemId) : 0;
  return Inventory::SafeAdd(Free(type), owned);
}

void PlayerBoosters::Init(const BoosterMap& levelBoosters) {
  boosters = levelBoosters;
  // try_emplace adds a zero only where the level gave no entry, so the level's own counts stay.
  for (BoosterType type : AllBoosterTypes) boosters.try_emplace(type, 0);
  if (UIBoostersPad) {
    std::map<BoosterType, int> available;
    for (const auto& [type, count] : boosters) available[type] = Available(type);
    UIBoostersPad->InitAndShow(available, [self = engine::Ref<PlayerBoosters>(this)](BoosterType type) {
      if (self) self->UseBooster(type);
    });
  }
  inventoryChanged = engine::ScopedSubscription<const ItemChange&>(
      Inventory::Changed(), engine::Delegate<void(const ItemChange&)>::Lambda(
                                [self = engine::Ref<PlayerBoosters>(this)](const ItemChange& change) {
                                  if (self) self->OnInventoryChanged(change);
                                }));
}

void PlayerBoosters::OnDestroyed() { inventoryChanged.Reset(); }

void PlayerBoosters::UseBooster(BoosterType type) {
  if (!IsBoosterType(type)) return;
  // Comes before the stock check, so tapping again during a pull neither spends a magnet nor
  // offers one for sale.
  if (type == BoosterType::MAGNET && controller && controller->IsMagnetPullInFlight()) return;
  if (Available(type) <= 0) {
    OfferPurchase(type);
    return;
  }
  if (!controller || controller->IsGameOver()) return;
  // The booster is taken off only after it has acted; a refused one costs nothing.
  if (!Activate(type)) return;
  if (Free(type) > 0) {
    boosters[type] -= 1;
  } else {
    Inventory::TrySpend(OfferOf(type).itemId, 1, "booster_use");
  }
  // A free booster is not in the inventory, so no inventory change would update the pad for it.
  Refresh(type);
}

bool PlayerBoosters::Activate(BoosterType type) {
  switch (type) {
    case BoosterType::MAGNET:
      return controller->ActivateMagnet();
    case BoosterType::UNDO:
      return controller->TryUndo();
    case BoosterType::SHUFFLE:
      return controller->TryShuffle();
  }
  return false;
}

// Asks the controller without acting. The controller must be set, which OfferPurchase checks
// first. For the magnet only the yes or no is used; the target and count are dropped.
bool PlayerBoosters::CanAct(BoosterType type) const {
  switch (type) {
    case BoosterType::MAGNET: {
      MatchingType target = MatchingType::EMPTY;
      int count = 0;
      return controller->PickMagnetTarget(target, count);
    }
    case BoosterType::UNDO:
      return controller->CanUndo();
    case BoosterType::SHUFFLE:
      return controller->CanShuffle();
  }
  return false;
}

void PlayerBoosters::ShowRefusal(BoosterType type) {
  switch (type) {
    case BoosterType::MAGNET:
      ShowToast(std::string(LevelController::MagnetNoRoomText), "booster_magnet");
      return;
    case BoosterType::UNDO:
      ShowToast(std::string(LevelController::NothingToUndoText), "booster_undo");
      return;
    case BoosterType::SHUFFLE:
      ShowToast(std::string(LevelController::NothingToShuffleText), "booster_shuffle");
      return;
  }
}

void PlayerBoosters::OfferPurchase(BoosterType type) {
  if (!controller || controller->IsGameOver()) return;
  if (!CanAct(type)) {
    buyConfirm.Disarm();
    ShowRefusal(type);
    return;
  }
  const Offer offer = OfferOf(type);
  if (!buyConfirm.Tap(engine::Time::RealTimeSinceStartup(), static_cast<int>(type))) {
    ShowToast(BuyOfferText + std::string(offer.nameText) + BuyOfferPrice + std::to_string(offer.price) + BuyOfferCoins,
              "booster_buy");
    return;
  }
  buyConfirm.Disarm();
  if (Inventory::TryExchange(ItemIds::Coin, offer.price, offer.itemId, 1, "booster_buy")) {
    // One is in stock now, so this call gets past the stock check and uses it. If the controller
    // refuses after all, the bought booster stays in the inventory.
    UseBooster(type);
  } else {
    ShowToast(std::string(LevelController::NotEnoughCoinsText), "booster_buy");
  }
}

void PlayerBoosters::Refresh(BoosterType type) {
  if (UIBoostersPad) UIBoostersPad->SetCount(type, Available(type));
}

void PlayerBoosters::OnInventoryChanged(const ItemChange& change) {
  for (BoosterType type : AllBoosterTypes)
    if (change.itemId == OfferOf(type).itemId) Refresh(type);
}

}  // namespace quarvel
