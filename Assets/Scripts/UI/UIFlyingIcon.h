#pragma once
// A pooled UI icon: a rectangle with an image child. Flying tray icons and goal badges derive
// from it.
#include <memory>

#include "core/Component.h"
#include "core/Object.h"
#include "ui/Image.h"
#include "ui/RectangleTransform.h"
#include "ui/Sprite.h"

namespace quarvel {

class UIFlyingIcon : public engine::Component {
 public:
  engine::RectangleTransform* rectTransform = nullptr;  // its own rectangle, fetched at creation
  engine::Ref<engine::Image> Icon;                      // the image child, set in the template

  // Shows the sprite, fitting the image box to the sprite's shape inside the box it has now.
  // A missing sprite leaves the image as it is.
  void AssignSprite(const std::shared_ptr<const engine::Sprite>& sprite);

  // Undoes what flights and animations changed and gives the icon back to the object pool.
  virtual void ResetAndReturn();

 protected:
  // Only a kind of icon is ever attached.
  UIFlyingIcon() = default;

  void OnCreate() override;
  // The rectangle, fetched again if the component has not been created yet (a copy taken from a
  // template is used in the same call that made it). The object's own rectangle is used when it
  // has one: replacing it would leave anyone holding it with a freed transform.
  engine::RectangleTransform& Rect();
};

}  // namespace quarvel
