/*
 * Reduces repeated presses to one report and halts the body when objects touch.
 */
#include "Matchers/MatchingObject.h"

#include "core/Log.h"
#include "core/SceneObject.h"
#include "physics/RigidBody.h"

namespace quarvel {

void MatchingObject::OnPress() {
  if (isClicked) return;
  // Set before the callback, so that an Unclick made inside it is not overwritten afterwards.
  isClicked = true;
  if (clickCallback) clickCallback(*this);
}

void MatchingObject::OnContactBegin(engine::SceneObject& other) {
  if (!other.GetComponent<MatchingObject>()) return;
  auto* body = Owner().GetComponent<engine::RigidBody>();
  if (!body) return;
  body->SetAngularVelocity(engine::Vector3(0, 0, 0));
  body->SetVelocity(engine::Vector3(0, 0, 0));
  engine::Log::Info("calmed down");
}

}  // namespace quarvel
