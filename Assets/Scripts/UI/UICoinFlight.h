#pragma once
// Coins that fly into a coin counter: on each coin gain it follows, a handful of coin pictures
// leave a point one after another, arc to the counter's coin and vanish there, and the counter's
// number counts up from the old balance to the new one as they arrive. It runs on interface
// time, so it plays over a paused level too. It only shows; the balance changed before it starts.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Meta/ItemChange.h"
#include "core/Component.h"
#include "core/Event.h"
#include "core/Math.h"

namespace engine {
class Image;
class RectangleTransform;
class UiText;
struct Sprite;
}  // namespace engine

namespace quarvel {

class UICoinFlight : public engine::Component {
 public:
  static constexpr int MostCoins = 10;
  static constexpr int CoinsPerCoin = 3;  // one flying coin for every this many gained, at least one
  static constexpr float FlightSeconds = 0.65f;
  static constexpr float LaunchEvery = 0.07f;
  static constexpr float CoinSize = 84;
  static constexpr float ArcHeight = 160;

  std::shared_ptr<const engine::Sprite> coinSprite;
  engine::RectangleTransform* target = nullptr;  // the counter's coin, where the coins land
  engine::UiText* counter = nullptr;             // the counter's number

  // Plays a flight for every coin gain that accept lets through (none: every gain), starting at
  // the world point fromPoint() gives then.
  void FollowCoinGains(std::function<bool(const ItemChange&)> accept, std::function<engine::Vector3()> fromPoint);
  // Coins from a world point; the counter shows fromValue and counts to toValue. A flight under
  // way is finished at once first.
  void Play(engine::Vector3 fromWorld, std::int32_t fromValue, std::int32_t toValue);

  bool Flying() const;
  // The number the counter shows now.
  std::int32_t Shown() const { return shown; }
  int CoinsInFlight() const;

 protected:
  // Shown again (a new win screen): the counter starts from the balance.
  void OnActivated() override;
  void OnFrame() override;
  void OnDestroyed() override;

 private:
  struct Coin {
    engine::Image* image = nullptr;
    float age = 0;  // below 0: waiting for its launch
    bool flying = false;
  };
  Coin& FreeCoin();
  void Show(std::int32_t value);
  void Finish();

  std::vector<Coin> coins;
  engine::Vector2 startAt{0, 0};
  std::int32_t fromValue = 0, toValue = 0, shown = 0;
  int launched = 0, landed = 0;
  std::function<bool(const ItemChange&)> accept;
  std::function<engine::Vector3()> startPoint;
  engine::ScopedSubscription<const ItemChange&> coinGains;
};

}  // namespace quarvel
