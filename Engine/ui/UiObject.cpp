/*
 * Builds UI objects by putting a new scene object on the UI layer and replacing its transform with
 * a rectangle; a screen canvas is such an object without a parent, plus a scaler and a canvas.
 */
#include "ui/UiObject.h"

#include "ui/Canvas.h"
#include "ui/CanvasScaler.h"
#include "ui/RectangleTransform.h"

namespace engine {

SceneObject& CreateUiObject(std::string name, SceneObject* parent) {
  SceneObject& object = SceneObject::Create(std::move(name), parent);
  object.SetLayer(SceneObject::UiLayer);
  RectangleTransform& rt = object.ReplaceTransform<RectangleTransform>();
  rt.SetAnchoredPosition({0, 0});
  return object;
}

Canvas& CreateScreenCanvas(std::string name, int sortingOrder, float matchWidthOrHeight) {
  SceneObject& object = CreateUiObject(std::move(name), nullptr);
  auto& scaler = object.AddComponent<CanvasScaler>();
  scaler.SetMatchWidthOrHeight(matchWidthOrHeight);
  auto& canvas = object.AddComponent<Canvas>();
  canvas.SetSortingOrder(sortingOrder);
  // Comes last, so the refresh runs with the match value and sorting order already set.
  canvas.Refresh();
  return canvas;
}

}  // namespace engine
