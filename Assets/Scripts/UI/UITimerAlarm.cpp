#include "UI/UITimerAlarm.h"

#include <cmath>

#include "LevelEngine/LevelTimer.h"
#include "core/SceneObject.h"
#include "ui/UiText.h"

namespace quarvel {

void UITimerAlarm::OnFrame() {
  if (!timer || !text) return;
  const float left = timer->RemainingTime();
  const bool alarm = left <= AlarmSeconds;
  text->SetColor(alarm ? alarmColor : normalColor);
  float scale = 1.0f;
  if (alarm && left > 0 && timer->IsRunning() && !timer->IsPaused()) {
    // The share of the displayed second still to run: 1 just after the number changed.
    const float beat = left - std::floor(left);
    scale = 1.0f + (BeatScale - 1.0f) * beat * beat * beat;
    const int shown = static_cast<int>(std::ceil(left));
    if (shown != lastBeat) {
      lastBeat = shown;
      beatBegan.Raise(shown);
    }
  }
  Owner().GetTransform().SetLocalScale(engine::Vector3(scale, scale, 1));
}

}  // namespace quarvel
