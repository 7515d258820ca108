#pragma once
// The level's boosters (magnet, undo, shuffle): free (level-granted) ones first, then those the
// player owns in the inventory, and with none left a two-tap purchase for coins. Each booster
// has its own offer, and one two-tap confirmation serves them all:
//
//   disarmed --tap, booster can act--> armed for 3 s of real time (offer toast)
//   armed --tap on the same booster within 3 s--> buys one for its price and uses it, disarmed
//   armed --tap on another booster--> armed for that one
//   any --tap, nothing to act on--> disarmed (its refusal toast); nothing is sold that could not act
#include <cstdint>
#include <map>
#include <string_view>

#include "Boosters/BoosterType.h"
#include "Meta/ItemChange.h"
#include "Util/TwoTapConfirm.h"
#include "core/Component.h"
#include "core/Event.h"

namespace quarvel {

class LevelController;
class UIBoostersPad;

class PlayerBoosters : public engine::Component {
 public:
  using BoosterMap = std::map<BoosterType, int>;

  // What the player owns and pays for each booster.
  struct Offer {
    std::int32_t itemId;
    std::int32_t price;         // coins
    std::string_view nameText;  // as the offer says it: "a Magnet"
  };

  static constexpr float BuyConfirmSeconds = 3;
  static constexpr const char* BuyOfferText = "Tap again to buy ";
  static constexpr const char* BuyOfferPrice = " for ";
  static constexpr const char* BuyOfferCoins = " coins";

  quarvel::UIBoostersPad* UIBoostersPad = nullptr;
  LevelController* controller = nullptr;

  static Offer OfferOf(BoosterType type);

  // Free boosters left per type; holds every type after Init.
  const BoosterMap& Boosters() const { return boosters; }
  // Free boosters of that type (0 when absent).
  int Free(BoosterType type) const;
  // Free plus owned.
  int Available(BoosterType type) const;

  // Takes the level's free boosters, shows the pad and follows the owned boosters.
  void Init(const BoosterMap& levelBoosters);
  // A tap on the booster's button: use one, or offer to buy one when none is available.
  void UseBooster(BoosterType type);

 protected:
  void OnDestroyed() override;

 private:
  void OfferPurchase(BoosterType type);
  // Whether the booster would act now (the magnet has a target, undo an icon, shuffle a heap).
  bool CanAct(BoosterType type) const;
  // The booster's own toast for having nothing to act on.
  static void ShowRefusal(BoosterType type);
  bool Activate(BoosterType type);
  void Refresh(BoosterType type);
  void OnInventoryChanged(const ItemChange& change);

  BoosterMap boosters;
  TwoTapConfirm buyConfirm{BuyConfirmSeconds};  // the booster type is the subject
  engine::ScopedSubscription<const ItemChange&> inventoryChanged;
};

}  // namespace quarvel
