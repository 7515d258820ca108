#include "UI/MatchingFlyingIcon.h"

#include <algorithm>

#include "Animation/AnimationSettings.h"
#include "Logic/MatchingPadCell.h"
#include "core/SceneObject.h"
#include "core/Time.h"

namespace quarvel {

namespace {
engine::Event<> anyLanded;
}  // namespace

void MatchingFlyingIcon::Prepare(MatchingType newType, const std::shared_ptr<const engine::Sprite>& sprite) {
  isFlying = false;
  isDying = false;
  rectTransform = &Rect();
  rectTransform->SetLocalScale(engine::Vector3(1, 1, 1));
  if (sprite && Icon) AssignSprite(sprite);
  type = newType;
  destination = engine::Vector2(0, 0);
  isHatching = true;
}

void MatchingFlyingIcon::SendFlying(engine::Vector2 newDestination, std::function<void()> landingCallback) {
  destination = newDestination;
  isFlying = true;
  if (landingCallback) finalCallback = std::move(landingCallback);
}

std::string MatchingFlyingIcon::ToString() const { return Owner().Name() + " (MatchingFlyingIcon)"; }

void MatchingFlyingIcon::OnFrame() {
  if (isHatching) {
    isHatching = Fade(false) < 1.0f;
    return;
  }
  if (isFlying && FlyAndTellIfLanded()) Land();
}

void MatchingFlyingIcon::Land() {
  isFlying = false;
  if (motherCell) {
    Owner().SetParent(&motherCell->Owner(), true);
    Rect().SetAnchoredPosition(engine::Vector2(0, 0));
  }
  // Taken out before it runs, so that a callback which sends the icon on with a new callback
  // does not have that one wiped.
  if (finalCallback) {
    auto callback = std::move(finalCallback);
    finalCallback = nullptr;
    callback();
  }
  LandingEvent.Raise();
  anyLanded.Raise();
}

engine::EventSink<> MatchingFlyingIcon::AnyLanded() { return anyLanded; }

float MatchingFlyingIcon::Fade(bool away) {
  if (!Icon) return 1.0f;
  engine::Color color = Icon->GetColor();
  color.a = std::clamp(color.a + (away ? -1.0f : 1.0f), 0.0f, 1.0f);
  Icon->SetColor(color);
  return color.a;
}

bool MatchingFlyingIcon::FlyAndTellIfLanded() {
  const float speed = AnimationSettings::FlyingIconSpeed;
  const float dt = engine::Time::DeltaTime();
  engine::RectangleTransform& rect = Rect();
  const engine::Vector2 offset = destination - rect.AnchoredPosition();
  const float dist = glm::length(offset);
  const engine::Vector2 dir = dist > 0.00001f ? offset / dist : engine::Vector2(0, 0);
  // Within two frames' travel the icon snaps onto the cell, so it never overshoots however
  // long the frame was.
  const bool landed = dist < 2.0f * speed * dt;
  // The move is made in the tray's frame, the frame destination is measured in.
  rect.SetAnchoredPosition(rect.AnchoredPosition() + (landed ? dir * dist : dir * speed * dt));
  return landed;
}

}  // namespace quarvel
