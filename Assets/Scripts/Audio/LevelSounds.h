#pragma once
// The sounds of level play, started by the level's own events: a pop for each object taken
// (pitched by its kind, with a little chance, so a fast run of taps does not sound mechanical),
// a tick as an icon lands, a chime as a three leaves that rises with each three of a combo, a
// warning as the tray comes into danger (its last free cells), a ding for a goal met, an alarm for each of the
// timer's last seconds rising as they run out, the magnet's pull, an undo's rewind, a shuffle's
// rattle, and the win or lose sting when the end screen opens.
//
// The gameplay scene wires it to the level's components; the listeners hold a reference that
// lapses with this component, so the events may outlive it or die before it.
#include "core/Component.h"

namespace quarvel {

class EndLevelScreen;
class LevelController;
class LevelGoals;
class MatchingPad;
class UITimerAlarm;

class LevelSounds : public engine::Component {
 public:
  // Landings closer together than this (a shift moves several icons at once) tick once.
  static constexpr float LandGapSeconds = 0.05f;
  // A three's chime rises by this many semitones per step of its combo, up to MaxComboStep.
  static constexpr int ComboSemitones = 2;
  static constexpr int MaxComboStep = 6;
  // The alarm's pitch rises by this share with every second it counts down.
  static constexpr float AlarmRisePerSecond = 0.04f;

  LevelController* controller = nullptr;
  MatchingPad* pad = nullptr;
  LevelGoals* goals = nullptr;
  UITimerAlarm* alarm = nullptr;
  EndLevelScreen* endScreen = nullptr;

  // The pitch of a taken object's pop: its kind's own, nudged at random.
  static float TapPitch(int kind, int chance);

 protected:
  void OnCreate() override;
  void OnDestroyed() override;

 private:
  void OnLanded();

  double lastLanding = -1;
};

}  // namespace quarvel
