#pragma once
// What a player feels of a flying icon, on top of what the icon does: a short pop when it appears
// over the tapped object and a small settle when it lands in a cell (the burst of its three is the
// tray's, UIParticleBurst). It only scales the icon's own rectangle while these play; it never
// changes when or where the icon flies, lands or dies.
#include "core/Component.h"

namespace quarvel {

class MatchingFlyingIcon;

class FlyingIconFeedback : public engine::Component {
 public:
  static constexpr float PopTime = 0.18f;
  static constexpr float PopScale = 1.35f;  // at the start of the pop, easing back to 1
  static constexpr float SettleTime = 0.14f;
  static constexpr float SettleDip = 0.12f;  // the deepest squash of a landing, as a share

  MatchingFlyingIcon* icon = nullptr;  // on the same object

  // The scale the feedback gives the icon now: 1 when nothing plays.
  float CurrentScale() const;

 protected:
  void OnCreate() override;
  // Taken from the pool for a new tap: the pop starts.
  void OnActivated() override;
  // Back in the pool: whatever plays stops, the icon keeps its true size.
  void OnDeactivated() override;
  void OnFrame() override;

 private:
  void OnLanded();
  void Apply();

  float popAge_ = PopTime;  // seconds since the pop began; PopTime or more: none plays
  float settleAge_ = SettleTime;
};

}  // namespace quarvel
