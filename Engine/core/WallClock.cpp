#include "core/WallClock.h"

#include <chrono>
#include <mutex>

namespace engine {
namespace {

struct State {
  std::mutex mutex;
  std::function<std::int64_t()> clock;
};

// The process's: wall time is read from any thread, with or without a runtime (a tool, a save on
// its writer thread).
State& S() {
  static State state;
  return state;
}

}  // namespace

std::int64_t WallClock::NowUnixMs() {
  std::function<std::int64_t()> clock;
  {
    std::lock_guard guard(S().mutex);
    clock = S().clock;
  }
  if (clock) return clock();
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void WallClock::Set(std::function<std::int64_t()> clock) {
  std::lock_guard guard(S().mutex);
  S().clock = std::move(clock);
}

}  // namespace engine
