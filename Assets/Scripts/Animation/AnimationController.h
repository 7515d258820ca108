#pragma once
// The level's animations: the flying icon made for a tapped object, the squeeze of a matched
// three, the goal badges' animations and the start, lose and win transitions.
#include <functional>
#include <memory>

#include <vector>

#include "Logic/MatchingType.h"
#include "core/Component.h"
#include "core/Template.h"

namespace engine {
class Image;
class RectangleTransform;
class Sequence;
}  // namespace engine

namespace quarvel {

class EndLevelScreen;
class MatchingFlyingIcon;
class MatchingObject;
class UI;
class UICurtain;
class UIGoal;
class UIGoalsPadCell;
struct SpriteLibrary;

class AnimationController : public engine::Component {
 public:
  quarvel::UI* UI = nullptr;  // the level canvas
  quarvel::UICurtain* UICurtain = nullptr;
  quarvel::EndLevelScreen* EndLevelScreen = nullptr;
  std::shared_ptr<const engine::Template> FlyerTemplate;
  std::shared_ptr<const engine::Template> UIGoalTemplate;
  std::shared_ptr<const quarvel::SpriteLibrary> SpriteLibrary;

  // A prepared icon of the tapped object's kind, placed over the object on screen. Null (with
  // the error "Required component are missing.") when the template lacks its icon parts, or
  // when the scene has no object pool.
  MatchingFlyingIcon* TransitFromObjectToUI(MatchingObject& spawner);

  // The squeeze of a found three on its icons' images; callback runs when it ends (0.32 s).
  void MatchThree(engine::Image* left, engine::Image* mid, engine::Image* right, std::function<void()> callback);

  // A badge from the pool in the cell, showing the kind's picture and number, turned edge-on.
  // Null when the pool gives nothing or the copy is no badge.
  UIGoal* CreateUIGoal(engine::RectangleTransform* parentCell, MatchingType type, int number);
  // The badges turn face-on together (0.08 s).
  std::shared_ptr<engine::Sequence> ShowUIGoals(const std::vector<UIGoal*>& goals);
  // Waits 0.64 s, shrinks the badge to nothing in 0.32 s and returns it to the pool.
  std::shared_ptr<engine::Sequence> DissapearGoal(UIGoal& goal);
  // Moves the badge under newHome and slides it to the cell's centre in 0.08 s.
  std::shared_ptr<engine::Sequence> MoveGoal(UIGoal& goal, UIGoalsPadCell& newHome);

  // Start of a level and after a paid continue: hides the end screen and fades the curtain
  // away. endCallback is not used.
  void LevelStartedAnimation(const std::function<void()>& endCallback);
  // The curtain fades in half dark, then the lose screen opens (with the keep-playing button
  // only when keepPlaying is given), then endCallback runs.
  void LevelFailedAnimation(std::function<void()> keepPlaying, std::function<void()> endCallback);
  // The curtain fades in half dark, then the win screen opens with the remaining time, then
  // endCallback runs.
  void LevelBeatenAnimation(float timeLeft, std::function<void()> endCallback);

 private:
  // Runs then() once the curtain has faded in (at once when there is no curtain to fade).
  void FadeInCurtainThen(std::function<void()> then);
  void ApplyStartingDisposition(engine::RectangleTransform& flyingObject, MatchingObject& spawner);
};

}  // namespace quarvel
