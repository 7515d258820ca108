#pragma once
// The level's animations: the flying icon made for a tapped object, the squeeze of a matched
// three, the goal badges' animations and the start, lose and win transitions.
#include <functional>
#include <memory>

#include "core/Component.h"
#include "core/Template.h"

namespace engine {
class Image;
class RectangleTransform;
}  // namespace engine

namespace quarvel {

class MatchingFlyingIcon;
class MatchingObject;
class UI;
struct SpriteLibrary;

class AnimationController : public engine::Component {
 public:
  quarvel::UI* UI = nullptr;  // the level canvas
  std::shared_ptr<const engine::Template> FlyerTemplate;
  std::shared_ptr<const quarvel::SpriteLibrary> SpriteLibrary;

  // A prepared icon of the tapped object's kind, placed over the object on screen. Null (with
  // the error "Required component are missing.") when the template lacks its icon parts, or
  // when the scene has no object pool.
  MatchingFlyingIcon* TransitFromObjectToUI(MatchingObject& spawner);

  // The squeeze of a found three on its icons' images; callback runs when it ends (0.32 s).
  void MatchThree(engine::Image* left, engine::Image* mid, engine::Image* right, std::function<void()> callback);

 private:
  void ApplyStartingDisposition(engine::RectangleTransform& flyingObject, MatchingObject& spawner);
};

}  // namespace quarvel
