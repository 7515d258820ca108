/*
 * When contact begins, cuts a tappable object's linear and spinning speed to a tenth; anything
 * without a MatchingObject or rigid body is left alone.
 */
#include "Matchers/CalmingWall.h"

#include "Matchers/MatchingObject.h"
#include "core/SceneObject.h"
#include "physics/RigidBody.h"

namespace quarvel {

void CalmingWall::OnContactBegin(engine::SceneObject& other) {
  if (!other.GetComponent<MatchingObject>()) return;
  auto* body = other.GetComponent<engine::RigidBody>();
  if (!body) return;
  body->SetVelocity(body->Velocity() * SpeedFactor);
  body->SetAngularVelocity(body->AngularVelocity() * SpeedFactor);
}

}  // namespace quarvel
