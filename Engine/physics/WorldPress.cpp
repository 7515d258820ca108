/*
 * Casts a ray through the screen point and delivers the press to the components of the object it
 * hits.
 */
#include "physics/WorldPress.h"

#include <vector>

#include "core/Object.h"
#include "core/SceneObject.h"
#include "physics/Physics.h"

namespace engine {

SceneObject* PressWorldAt(Vector2 screenPoint) {
  auto hit = Physics::RaycastFromScreen(screenPoint, nullptr, PressTolerance);
  if (!hit || !hit->object) return nullptr;
  SceneObject* pressed = hit->object;
  const auto components = pressed->GetComponents<Component>();
  std::vector<Ref<Component>> refs(components.begin(), components.end());
  // A Ref that is empty when its turn comes is skipped.
  for (auto& c : refs)
    if (c) c->DeliverPress();
  return pressed;
}

}  // namespace engine
