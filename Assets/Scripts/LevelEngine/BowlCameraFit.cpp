/*
 * Widens the camera's vertical field of view on narrow screens, working each frame from the stored
 * reference angle so that repeated calls do not add up.
 */
#include "LevelEngine/BowlCameraFit.h"

#include <cmath>

#include "core/Camera.h"
#include "core/SceneObject.h"

namespace quarvel {

float BowlCameraFit::FieldOfViewFor(float referenceFieldOfView, float aspect) {
  // Written as a negated test so that a NaN aspect, like a zero or negative one, returns here
  // before the division.
  if (!(aspect > 0) || aspect >= ReferenceAspect) return referenceFieldOfView;
  // At half the reference aspect, 40 degrees has a half tangent of 0.364, which doubles to 0.728
  // and gives about 72 degrees.
  const float halfTangent = std::tan(glm::radians(referenceFieldOfView) * 0.5f) * ReferenceAspect / aspect;
  return glm::degrees(2.0f * std::atan(halfTangent));
}

void BowlCameraFit::Apply() {
  if (auto* camera = Owner().GetComponent<engine::Camera>())
    camera->SetFieldOfView(FieldOfViewFor(referenceFieldOfView, camera->Aspect()));
}

}  // namespace quarvel
