#pragma once
// The timer's alarm in a level's last seconds: the time turns red, and while the clock runs the
// panel beats once a second, largest as each second begins. It reads the level timer and writes
// only the text's colour and the panel's scale.
#include "core/Component.h"
#include "core/Event.h"
#include "core/Math.h"

namespace engine {
class UiText;
}

namespace quarvel {

class LevelTimer;

class UITimerAlarm : public engine::Component {
 public:
  static constexpr float AlarmSeconds = 10.0f;
  static constexpr float BeatScale = 1.12f;  // the panel's scale as a second begins

  LevelTimer* timer = nullptr;
  engine::UiText* text = nullptr;  // the time
  engine::Color normalColor{0.16f, 0.22f, 0.38f, 1};
  engine::Color alarmColor{0.86f, 0.16f, 0.16f, 1};

  // Raised as each second of the alarm begins while the clock runs, with the seconds shown.
  engine::EventSink<int> Beat() { return beatBegan; }

 protected:
  void OnFrame() override;

 private:
  engine::Event<int> beatBegan;
  int lastBeat = -1;  // the second of the last beat; -1: none yet
};

}  // namespace quarvel
