#pragma once
// A clipping mask: everything under its object is drawn and tapped only inside its rectangle.
// The mask's own object (its image, if any) is not clipped by it.
#include <optional>

#include "core/Component.h"
#include "ui/UiRect.h"

namespace engine {

class SceneObject;

class Mask : public Component {
 public:
  // The rectangle that clips the subtree, in world space (screen pixels under a screen canvas).
  UiRect WorldClipRect() const;
};

// The clipping rectangle that applies to an object: the overlap of every active mask strictly
// above it, in world space; none when no mask clips it.
std::optional<UiRect> ClipRectOf(const SceneObject& object);

}  // namespace engine
