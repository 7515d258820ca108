#include "LevelEngine/LevelTimer.h"

#include <cmath>

#include "UI/UITimer.h"
#include "core/Time.h"

namespace quarvel {

void LevelTimer::InitAndStart(std::function<void()> callback, float time) {
  ++starts;
  endCallback = std::move(callback);
  remainingTime = time;
  isRunning = true;
  isPaused = false;
  if (uiTimer) uiTimer->UpdateText(time);
}

void LevelTimer::Stop() {
  isRunning = false;
  isPaused = false;
}

void LevelTimer::Pause() {
  if (isRunning) isPaused = true;
}

void LevelTimer::OnFrame() {
  if (!isRunning || isPaused || !(remainingTime > 0)) return;
  float t = remainingTime - engine::Time::DeltaTime();
  if (t <= 0) {
    isRunning = false;
    // Runs before the remaining time reads zero. A copy is called, so a callback that restarts
    // the timer with a new callback does not replace the one that is running; and a restart
    // keeps the time it set.
    const unsigned startsBefore = starts;
    auto callback = endCallback;
    if (callback) callback();
    if (starts != startsBefore) return;
    t = 0;
  }
  // Only when the displayed second changes, and once at zero.
  if (remainingTime > std::ceil(t) && uiTimer) uiTimer->UpdateText(t);
  remainingTime = t;
}

}  // namespace quarvel
