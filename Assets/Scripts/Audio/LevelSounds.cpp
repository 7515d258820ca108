/*
 * Turns level events into calls of GameSounds::Play, with some pitches worked out from the event's
 * own data. OnCreate reads the component pointers once, so they must be set before it runs; one
 * left null just leaves its sounds out. The landing event belongs to no single component, so it is
 * subscribed with this object's method and taken off again in OnDestroyed.
 */
#include "Audio/LevelSounds.h"

#include <algorithm>
#include <cmath>

#include "Audio/GameSounds.h"
#include "LevelEngine/LevelController.h"
#include "LevelEngine/LevelGoals.h"
#include "Logic/MatchingPad.h"
#include "UI/EndLevelScreen.h"
#include "UI/MatchingFlyingIcon.h"
#include "UI/UITimerAlarm.h"
#include "Util/RandomSource.h"
#include "core/Time.h"

namespace quarvel {

// Kinds 0 to 4 pop at 0.92 to 1.08, and kind 5 starts over at 0.92. Kind 7 with chance 3 gives 1 +
// 0 + 0.015 = 1.015.
float LevelSounds::TapPitch(int kind, int chance) {
  // Five steps a little apart by kind, and a nudge of up to 1.5 % either way.
  return 1.0f + 0.04f * static_cast<float>(kind % 5 - 2) + 0.005f * static_cast<float>(chance);
}

void LevelSounds::OnCreate() {
  const engine::Ref<LevelSounds> self(this);
  if (controller) {
    controller->ObjectTaken().Add(engine::Delegate<void(MatchingType)>::Lambda([self](MatchingType kind) {
      if (!self) return;
      RandomSource random;
      GameSounds::Play(Sfx::Tap, TapPitch(static_cast<int>(kind), random.Range(-3, 4)));
    }));
    controller->MagnetPulled().Add(engine::Delegate<void()>::Lambda([self] {
      if (self) GameSounds::Play(Sfx::Magnet);
    }));
    controller->TapUndone().Add(engine::Delegate<void()>::Lambda([self] {
      if (self) GameSounds::Play(Sfx::Undo);
    }));
    controller->HeapShuffled().Add(engine::Delegate<void()>::Lambda([self] {
      if (self) GameSounds::Play(Sfx::Shuffle);
    }));
  }
  if (pad) {
    pad->ThreeCleared.Add(engine::Delegate<void(const MatchingPad::ClearedThree&)>::Lambda(
        [self](const MatchingPad::ClearedThree& three) {
          if (!self) return;
          // Combo 1 plays at pitch 1. Combo 4 is 3 steps, or 6 semitones: 2^(6/12), about 1.41.
          // From combo 7 on the pitch stays at 2, an octave up.
          const int step = std::min(three.combo - 1, MaxComboStep);
          GameSounds::Play(Sfx::Match, std::pow(2.0f, static_cast<float>(step * ComboSemitones) / 12.0f));
        }));
    pad->DangerChanged.Add(engine::Delegate<void(bool)>::Lambda([self](bool inDanger) {
      if (self && inDanger) GameSounds::Play(Sfx::Danger);
    }));
  }
  if (goals)
    goals->GoalMet.Add(engine::Delegate<void(MatchingType)>::Lambda([self](MatchingType) {
      if (self) GameSounds::Play(Sfx::Goal);
    }));
  if (alarm)
    alarm->Beat().Add(engine::Delegate<void(int)>::Lambda([self](int secondsLeft) {
      if (!self) return;
      // The clamp keeps an early beat from lowering the pitch; 5 seconds counted give 1.2.
      const float counted = std::max(0.0f, UITimerAlarm::AlarmSeconds - static_cast<float>(secondsLeft));
      GameSounds::Play(Sfx::Alarm, 1.0f + AlarmRisePerSecond * counted);
    }));
  if (endScreen)
    endScreen->Opened().Add(engine::Delegate<void(bool)>::Lambda([self](bool won) {
      if (self) GameSounds::Play(won ? Sfx::Win : Sfx::Lose);
    }));
  MatchingFlyingIcon::AnyLanded().Add(engine::Delegate<void()>::Of<&LevelSounds::OnLanded>(this));
}

void LevelSounds::OnDestroyed() {
  MatchingFlyingIcon::AnyLanded().Remove(engine::Delegate<void()>::Of<&LevelSounds::OnLanded>(this));
}

void LevelSounds::OnLanded() {
  const double now = engine::Time::UnscaledTime();
  // lastLanding moves only when a tick plays, so a long stream still ticks: landings at 1.00, 1.03
  // and 1.06 s sound at 1.00 and 1.06. The initial -1 lets the first one through.
  if (lastLanding >= 0 && now - lastLanding < LandGapSeconds) return;
  lastLanding = now;
  GameSounds::Play(Sfx::Land);
}

}  // namespace quarvel
