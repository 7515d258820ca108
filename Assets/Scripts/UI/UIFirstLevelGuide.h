#pragma once
// The guide of the first level: a hand pointing at an object of the level's first goal kind, with
// one short line ("Tap the apples!"), from the moment the heap has settled until the first tap
// the tray accepts. Shown once per save: the save remembers it once a tap has dismissed it, so a
// player who leaves before tapping sees it again.
#include <memory>
#include <string>

#include "Logic/MatchingType.h"
#include "core/Component.h"
#include "core/Object.h"

namespace engine {
class Image;
class UiText;
struct Sprite;
}  // namespace engine

namespace quarvel {

class LevelController;
class MatchingObject;

class UIFirstLevelGuide : public engine::Component {
 public:
  // After the level starts the heap gets this long to land before the hand points.
  static constexpr float SettleSeconds = 1.6f;
  static constexpr float BobPixels = 26;
  static constexpr float BobsPerSecond = 1.5f;

  LevelController* controller = nullptr;
  std::shared_ptr<const engine::Sprite> handSprite;

  // "Tap the apples!": the kind's name for many.
  static std::string LineFor(MatchingType of);
  static std::string PluralName(MatchingType of);

  bool Showing() const { return state == State::Pointing; }
  const MatchingObject* Target() const { return target.Get(); }

 protected:
  void OnFrame() override;

 private:
  enum class State { Waiting, Pointing, Done };
  void Build();
  // An object of the guided kind, the one nearest the camera; null when none is left.
  MatchingObject* PickTarget() const;
  void Finish(bool tapped);

  State state = State::Waiting;
  double waitedSince = -1;
  float age = 0;
  engine::Ref<MatchingObject> target;
  MatchingType kind = MatchingType::EMPTY;
  engine::Image* hand = nullptr;
  engine::Image* bubble = nullptr;
  engine::UiText* line = nullptr;
};

}  // namespace quarvel
