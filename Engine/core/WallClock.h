#pragma once
// The one wall clock: milliseconds since 1970-01-01 UTC, for time stamps that outlive the process
// (save times, receipts, expiry dates). Frame and interface timing use Time instead. Tests set a
// clock of their own. Any thread.
#include <cstdint>
#include <functional>

namespace engine {

class WallClock {
 public:
  static std::int64_t NowUnixMs();
  // Replaces the system clock; null restores it.
  static void Set(std::function<std::int64_t()> clock);
};

}  // namespace engine
