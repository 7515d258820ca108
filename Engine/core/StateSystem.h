#pragma once
// A runtime system that only holds a facility's state (the screen's size, the lighting, the
// asset folders), for the facade that reads and changes it. Each facility names its own state
// type, so each gets a system type of its own.
//
// The facade follows the runtime's rule for a missing system: Read gives the state's defaults,
// Live gives null and Modify drops the change.
#include <memory>

#include "core/Runtime.h"

namespace engine {

template <class State>
class StateSystem final : public RuntimeSystem {
 public:
  // Gives the runtime a fresh state, its defaults.
  static void Install(Runtime& runtime) { runtime.AddSystem(std::make_unique<StateSystem>()); }

  // The current runtime's state; null without a runtime or when it has none.
  static State* Live() {
    StateSystem* system = Runtime::CurrentSystem<StateSystem>();
    return system ? &system->state_ : nullptr;
  }

  // The current runtime's state, or the defaults when there is none.
  static const State& Read() {
    static const State defaults;  // never changed: what a missing system reads as
    const State* live = Live();
    return live ? *live : defaults;
  }

  // Applies a change to the current runtime's state; dropped when there is none.
  template <class Change>
  static void Modify(Change&& change) {
    if (State* live = Live()) change(*live);
  }

 private:
  State state_;
};

}  // namespace engine
