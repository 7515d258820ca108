#pragma once
// The level's countdown, on scaled game time.
//
//   stopped --InitAndStart--> running --time out (end callback)--> stopped
//   running --Pause--> paused --Resume--> running;  Stop from any state
#include <functional>

#include "core/Component.h"

namespace quarvel {

class UITimer;

class LevelTimer : public engine::Component {
 public:
  UITimer* uiTimer = nullptr;

  bool IsRunning() const { return isRunning; }
  bool IsPaused() const { return isPaused; }
  float RemainingTime() const { return remainingTime; }

  // Starts counting down from time; callback runs once when it reaches zero.
  void InitAndStart(std::function<void()> callback, float time);
  void Stop();
  // Only a running timer can be paused.
  void Pause();
  void Resume() { isPaused = false; }

 protected:
  void OnFrame() override;

 private:
  bool isRunning = false;
  bool isPaused = false;
  std::function<void()> endCallback;
  float remainingTime = 0;
  unsigned starts = 0;  // InitAndStart calls, to tell a restart from inside the end callback
};

}  // namespace quarvel
