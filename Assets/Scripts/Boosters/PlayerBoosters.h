#pragma once
// The level's boosters: free (level-granted) ones first, then the magnets the player owns
// (item 100), and with none left a two-tap purchase for coins.
//
//   disarmed --tap, target found--> armed for 3 s of real time (offer toast)
//   armed --tap within 3 s--> buys (50 coins for one magnet) and uses it, disarmed
//   any --tap, no target--> disarmed (no-room toast); nothing is sold without a target
#include <map>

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

  static constexpr float BuyConfirmSeconds = 3;
  static constexpr const char* BuyOfferText = "Tap again to buy a Magnet for ";
  static constexpr const char* BuyOfferCoins = " coins";

  quarvel::UIBoostersPad* UIBoostersPad = nullptr;
  LevelController* controller = nullptr;

  // Free boosters left per type; always holds MAGNET after Init.
  const BoosterMap& Boosters() const { return boosters; }
  // Free boosters of that type (0 when absent).
  int Free(BoosterType type) const;
  // Free plus owned.
  int Available(BoosterType type) const;

  // Takes the level's free boosters, shows the pad and follows the owned magnets.
  void Init(const BoosterMap& levelBoosters);
  // A tap on the booster's button: use one, or offer to buy one when none is available.
  void UseBooster(BoosterType type);

 protected:
  void OnDestroyed() override;

 private:
  void OfferPurchase(BoosterType type);
  void Refresh(BoosterType type);
  void OnInventoryChanged(const ItemChange& change);

  BoosterMap boosters;
  TwoTapConfirm buyConfirm{BuyConfirmSeconds};
  engine::ScopedSubscription<const ItemChange&> inventoryChanged;
};

}  // namespace quarvel
