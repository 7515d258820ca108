#pragma once
// The flat icon a tapped object turns into. It fades in over the object's place on screen, then
// flies frame by frame to the tray cell it was given, and announces landing and dying through
// events that the tray counts.
//
// States: hatching (fading in, not moving) -> flying -> landed (child of its cell, centred)
// -> possibly flying again when a shift moves it -> possibly dying once its three is found ->
// back in the pool.
#include <functional>
#include <string>

#include "Logic/MatchingType.h"
#include "UI/UIFlyingIcon.h"
#include "core/Event.h"
#include "core/Math.h"

namespace quarvel {

class MatchingPadCell;

class MatchingFlyingIcon : public UIFlyingIcon {
 public:
  MatchingType type = MatchingType::EMPTY;
  bool isHatching = false;
  engine::Vector2 destination{0, 0};      // anchored position of the target cell, tray frame
  MatchingPadCell* motherCell = nullptr;  // written by the tray
  std::function<void()> finalCallback;    // pending landing callback
  engine::Event<> LandingEvent;
  engine::Event<> DyingEvent;
  // Raised with every landing of any icon, after its own LandingEvent: for what follows every
  // icon alike, such as the landing's sound.
  static engine::EventSink<> AnyLanded();

  bool IsFlying() const { return isFlying; }
  bool IsDying() const { return isDying; }

  // Makes a pooled copy ready for a new object: not flying, not dying, fading in.
  void Prepare(MatchingType newType, const std::shared_ptr<const engine::Sprite>& sprite);
  // Starts or re-targets a flight. A given callback replaces the pending one; none keeps it, so
  // a shift that moves an icon on does not lose what its landing must do.
  void SendFlying(engine::Vector2 newDestination, std::function<void()> landingCallback = nullptr);
  void PrepareToDie() { isDying = true; }
  void TellEveryoneYouAreDead() { DyingEvent.Raise(); }

  // "<object name> (MatchingFlyingIcon)".
  std::string ToString() const;

 protected:
  void OnFrame() override;

 private:
  // Adds 1 to the image's alpha (takes 1 away when away), clamped to 0..1; returns the result.
  float Fade(bool away);
  // One frame of flight towards destination; true when the icon has arrived.
  bool FlyAndTellIfLanded();
  void Land();

  bool isFlying = false;
  bool isDying = false;
};

}  // namespace quarvel
