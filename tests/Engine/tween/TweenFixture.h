#pragma once
// A headless runtime with the tween manager installed.
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "tween/Tweens.h"

namespace quarvel::testing {

class TweenFixture : public EngineFixture {
 protected:
  TweenFixture() { engine::Tweens::Install(runtime()); }

  // A float the tweens write into, with its getter and setter.
  std::shared_ptr<engine::ValueTween<float>> TweenValue(float& value, float to, double duration) {
    return engine::Tweens::To<float>([&value] { return value; }, [&value](float v) { value = v; }, to, duration);
  }

  std::vector<std::string> trace;
  auto Note(std::string what) {
    return [this, what = std::move(what)] { trace.push_back(what); };
  }
};

}  // namespace quarvel::testing
