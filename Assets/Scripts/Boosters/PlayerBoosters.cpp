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

int PlayerBoosters::Free(BoosterType type) const {
  auto it = boosters.find(type);
  return it == boosters.end() ? 0 : it->second;
}

int PlayerBoosters::Available(BoosterType type) const {
  const int owned = type == BoosterType::MAGNET ? Inventory::Get(ItemIds::Magnet) : 0;
  return Inventory::SafeAdd(Free(type), owned);
}

void PlayerBoosters::Init(const BoosterMap& levelBoosters) {
  boosters = levelBoosters;
  boosters.try_emplace(BoosterType::MAGNET, 0);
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
  if (Available(type) <= 0) {
    OfferPurchase(type);
    return;
  }
  if (type != BoosterType::MAGNET || !controller || controller->IsGameOver()) return;
  if (!controller->ActivateMagnet()) return;
  if (Free(BoosterType::MAGNET) > 0) {
    boosters[BoosterType::MAGNET] -= 1;
  } else {
    Inventory::TrySpend(ItemIds::Magnet, 1, "booster_use");
  }
  Refresh(BoosterType::MAGNET);
}

void PlayerBoosters::OfferPurchase(BoosterType type) {
  if (type != BoosterType::MAGNET || !controller || controller->IsGameOver()) return;
  MatchingType target = MatchingType::EMPTY;
  int count = 0;
  if (!controller->PickMagnetTarget(target, count)) {
    buyConfirm.Disarm();
    ShowToast(std::string(LevelController::MagnetNoRoomText), "booster_magnet");
    return;
  }
  if (!buyConfirm.Tap(engine::Time::RealTimeSinceStartup())) {
    ShowToast(BuyOfferText + std::to_string(Economy::MagnetPrice) + BuyOfferCoins, "booster_buy");
    return;
  }
  buyConfirm.Disarm();
  if (Inventory::TryExchange(ItemIds::Coin, Economy::MagnetPrice, ItemIds::Magnet, 1, "booster_buy")) {
    UseBooster(BoosterType::MAGNET);
  } else {
    ShowToast(std::string(LevelController::NotEnoughCoinsText), "booster_buy");
  }
}

void PlayerBoosters::Refresh(BoosterType type) {
  if (UIBoostersPad) UIBoostersPad->SetCount(type, Available(type));
}

void PlayerBoosters::OnInventoryChanged(const ItemChange& change) {
  if (change.itemId == ItemIds::Magnet) Refresh(BoosterType::MAGNET);
}

}  // namespace quarvel
