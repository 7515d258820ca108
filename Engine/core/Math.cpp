/*
 * Multiplies three single-axis turns into one quaternion; the rightmost factor acts first, so qz
 * stands last.
 */
#include "core/Math.h"

namespace engine {

Quaternion EulerDegrees(float x, float y, float z) {
  const Quaternion qx = glm::angleAxis(glm::radians(x), Vector3(1, 0, 0));
  const Quaternion qy = glm::angleAxis(glm::radians(y), Vector3(0, 1, 0));
  const Quaternion qz = glm::angleAxis(glm::radians(z), Vector3(0, 0, 1));
  return qy * qx * qz;
}

}  // namespace engine
