#pragma once
// A screen overlay canvas: the root of a UI tree drawn over the 3D view.
//
// The canvas sizes its own rectangle to the screen divided by its scale factor (from a
// CanvasScaler on the same object, else 1) and scales itself by that factor, with its pivot at
// the screen's centre. World space under a canvas is therefore screen pixels from the bottom-left
// corner: the renderer and the input read rectangles there without knowing about canvases.
//
// Canvases draw in ascending sorting order (equal orders in the order they became active); the
// last drawn is the topmost for taps. A canvas under another canvas is part of that canvas's tree
// and takes no screen size of its own.
#include <vector>

#include "core/Component.h"
#include "ui/RectangleTransform.h"

namespace engine {

class Canvas : public Component {
 public:
  ~Canvas() override;

  int SortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order);

  // Screen pixels per canvas unit, as last applied.
  float ScaleFactor() const { return scaleFactor_; }
  // True when no canvas lies above this one.
  bool IsRootCanvas() const;
  RectangleTransform& Rectangle() const;

  // Applies the screen size and the scaler now (setters return early when nothing changed).
  void Refresh();

  // Active, enabled root canvases in drawing order: back first, topmost last.
  static std::vector<Canvas*> RootCanvasesInOrder();
  // The nearest canvas at or above an object, or null.
  static Canvas* Of(const SceneObject& object);

 protected:
  void OnActivated() override;
  void OnDeactivated() override;

 private:
  int sortingOrder_ = 0;
  float scaleFactor_ = 1.0f;
  long activationSerial_ = 0;
};

}  // namespace engine
