#include "UI/FlyingIconFeedback.h"

#include <cmath>
#include <numbers>

#include "UI/MatchingFlyingIcon.h"
#include "core/SceneObject.h"
#include "core/Time.h"

namespace quarvel {

float FlyingIconFeedback::CurrentScale() const {
  float scale = 1.0f;
  if (popAge_ < PopTime) {
    const float left = 1.0f - popAge_ / PopTime;
    scale *= 1.0f + (PopScale - 1.0f) * left * left;
  }
  if (settleAge_ < SettleTime)
    scale *= 1.0f - SettleDip * std::sin(std::numbers::pi_v<float> * settleAge_ / SettleTime);
  return scale;
}

void FlyingIconFeedback::OnCreate() {
  if (!icon) return;
  // The icon lives and dies with this component on one object, so the listener is never removed
  // (and an object torn down destroys its components in any order).
  icon->LandingEvent.Add(engine::Delegate<void()>::Of<&FlyingIconFeedback::OnLanded>(this));
}

void FlyingIconFeedback::OnActivated() {
  popAge_ = 0;
  settleAge_ = SettleTime;
}

void FlyingIconFeedback::OnDeactivated() {
  popAge_ = PopTime;
  settleAge_ = SettleTime;
  Apply();
}

void FlyingIconFeedback::OnFrame() {
  if (popAge_ >= PopTime && settleAge_ >= SettleTime) return;
  const float dt = engine::Time::DeltaTime();
  popAge_ += dt;
  settleAge_ += dt;
  Apply();
}

void FlyingIconFeedback::OnLanded() { settleAge_ = 0; }

void FlyingIconFeedback::Apply() {
  const float s = CurrentScale();
  Owner().GetTransform().SetLocalScale(engine::Vector3(s, s, 1));
}

}  // namespace quarvel
