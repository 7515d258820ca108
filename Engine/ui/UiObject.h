#pragma once
// Making UI scene objects.
#include <string>

#include "core/SceneObject.h"

namespace engine {

class Canvas;
class RectangleTransform;

// A new scene object with a rectangle transform on the UI layer, under parent (top level when
// null) in the parent's own space: anchored at the parent's centre, at anchored position zero.
SceneObject& CreateUiObject(std::string name, SceneObject* parent);
inline RectangleTransform& CreateUiRectangle(std::string name, SceneObject* parent);

// A top-level screen overlay canvas with a scaler from the reference resolution, matched on
// height (match 1) unless told otherwise.
Canvas& CreateScreenCanvas(std::string name, int sortingOrder = 0, float matchWidthOrHeight = 1.0f);

}  // namespace engine

#include "ui/RectangleTransform.h"

namespace engine {
inline RectangleTransform& CreateUiRectangle(std::string name, SceneObject* parent) {
  return *RectangleOf(CreateUiObject(std::move(name), parent));
}
}  // namespace engine
