/*
 * Turns a coin gain into a staggered flight of pooled coin pictures and steps the counter up as
 * they land. Play sets up the flight, OnFrame moves the coins and counts the landings, and Finish
 * cuts a flight short. `launched` and `landed` carry the state between them: a flight is under way
 * while `landed` is the smaller. Positions are kept in this component's local space, where the
 * coins are children.
 */
#include "UI/UICoinFlight.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "Meta/Inventory.h"
#include "Meta/ItemIds.h"
#include "UI/Kit/UiKit.h"
#include "core/SceneObject.h"
#include "core/Time.h"
#include "ui/Image.h"
#include "ui/RectangleTransform.h"
#include "ui/UiObject.h"
#include "ui/UiText.h"

namespace quarvel {

void UICoinFlight::FollowCoinGains(std::function<bool(const ItemChange&)> acceptChange,
                                   std::function<engine::Vector3()> fromPoint) {
  accept = std::move(acceptChange);
  startPoint = std::move(fromPoint);
  // Assigning the new subscription replaces the previous one, so a second call changes the rules
  // instead of playing each gain twice.
  coinGains = engine::ScopedSubscription<const ItemChange&>(
      Inventory::Changed(), engine::Delegate<void(const ItemChange&)>::Lambda([self = engine::Ref<UICoinFlight>(this)](
                                                                                  const ItemChange& change) {
        if (!self || change.itemId != ItemIds::Coin || change.Delta() <= 0) return;
        if (self->accept && !self->accept(change)) return;
        const engine::Vector3 at = self->startPoint ? self->startPoint() : self->GetTransform().Position();
        self->Play(at, change.oldValue, change.newValue);
      }));
}

void UICoinFlight::OnDestroyed() { coinGains.Reset(); }

void UICoinFlight::OnActivated() {
  // A flight under way keeps its own count and isn't overwritten by the balance.
  if (!Flying()) Show(Inventory::Get(ItemIds::Coin));
}

void UICoinFlight::Play(engine::Vector3 fromWorld, std::int32_t oldValue, std::int32_t newValue) {
  // Finishing first frees all the coins, so the pool never needs more than MostCoins.
  if (Flying()) Finish();
  const engine::Vector3 local = GetTransform().InverseTransformPoint(fromWorld);
  startAt = {local.x, local.y};
  fromValue = oldValue;
  toValue = newValue;
  // Subtracts in 64 bits, as the difference of two 32-bit values may not fit in 32.
  const std::int64_t gained = std::int64_t(newValue) - oldValue;
  // A gain of 1 sends one coin, 20 sends 20 / 3 = 6, and 100 sends the maximum of 10.
  const int count = static_cast<int>(std::clamp<std::int64_t>(gained / CoinsPerCoin, 1, MostCoins));
  launched = count;
  landed = 0;
  for (int i = 0; i < count; ++i) {
    Coin& coin = FreeCoin();
    // Each coin starts further below zero, so the fourth has age −0.21 and leaves 0.21 s after the
    // first. It is marked flying at once so that the next FreeCoin call picks another.
    coin.age = -LaunchEvery * static_cast<float>(i);
    coin.flying = true;
    coin.image->Owner().SetActive(false);
  }
  Show(oldValue);
}

bool UICoinFlight::Flying() const { return landed < launched; }

int UICoinFlight::CoinsInFlight() const {
  return static_cast<int>(std::count_if(coins.begin(), coins.end(), [](const Coin& c) { return c.flying; }));
}

// The reference holds only until the next call, which may grow the vector.
UICoinFlight::Coin& UICoinFlight::FreeCoin() {
  for (Coin& coin : coins)
    if (!coin.flying) return coin;
  auto& object = engine::CreateUiObject("Coin" + std::to_string(coins.size()), &Owner());
  engine::RectangleOf(object)->SetSizeDelta({CoinSize, CoinSize});
  auto& image = object.AddComponent<engine::Image>();
  image.SetSprite(coinSprite);
  image.SetPreserveAspect(true);
  image.SetTapTarget(false);
  object.SetActive(false);
  coins.push_back({&image});
  return coins.back();
}

void UICoinFlight::OnFrame() {
  // Keeps the frames running after the last landing until the swollen target is back to nearly its
  // normal size.
  const bool settling = target && target->LocalScale().x > 1.001f;
  if (!Flying() && !settling) return;
  const float dt = engine::Time::UnscaledDeltaTime();
  engine::Vector2 to{0, 0};
  if (target) {
    // Read again each frame, so the coins still reach a target that moves during the flight.
    const engine::Vector3 local = GetTransform().InverseTransformPoint(target->Position());
    to = {local.x, local.y};
  }
  for (Coin& coin : coins) {
    if (!coin.flying) continue;
    coin.age += dt;
    // Not launched yet, so its picture stays hidden.
    if (coin.age < 0) continue;
    const float t = std::min(coin.age / FlightSeconds, 1.0f);
    if (t >= 1.0f) {
      coin.flying = false;
      coin.image->Owner().SetActive(false);
      ++landed;
      // The last coin brings the whole gain, whatever the rounding of the steps before.
      Show(landed == launched
               ? toValue
               : fromValue + static_cast<std::int32_t>((std::int64_t(toValue) - fromValue) * landed / launched));
      if (target) target->SetLocalScale(engine::Vector3(1.15f, 1.15f, 1));
      continue;
    }
    coin.image->Owner().SetActive(true);
    // Eased along the line, lifted on an arc, shrinking a little into the counter.
    const float eased = t * t * (3 - 2 * t);
    const engine::Vector2 p = startAt + (to - startAt) * eased;
    const float lift = ArcHeight * std::sin(std::numbers::pi_v<float> * t);
    coin.image->GetTransform().SetLocalPosition({p.x, p.y + lift, 0});
    const float size = 1.0f - 0.35f * t;
    coin.image->GetTransform().SetLocalScale({size, size, 1});
  }
  // The counter's coin swells at each arrival and settles back.
  if (target) {
    const float s = target->LocalScale().x;
    // Takes off a share of the extra size each frame: at 60 frames a second 1.15 drops to about
    // 1.13. The floor at zero keeps a long frame from shrinking the target below 1.
    const float back = 1.0f + (s - 1.0f) * std::max(0.0f, 1.0f - 8.0f * dt);
    target->SetLocalScale(engine::Vector3(back, back, 1));
  }
}

// Ends the flight as if all the coins had landed: none is left flying, the target is back to
// normal size and the counter shows the final value.
void UICoinFlight::Finish() {
  for (Coin& coin : coins) {
    coin.flying = false;
    coin.image->Owner().SetActive(false);
  }
  landed = launched;
  if (target) target->SetLocalScale(engine::Vector3(1, 1, 1));
  Show(toValue);
}

void UICoinFlight::Show(std::int32_t value) {
  shown = value;
  if (counter) counter->SetText(UiKit::FormatCoins(value));
}

}  // namespace quarvel
