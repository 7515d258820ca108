#pragma once
// Uniform draws for level generation and the magnet, from a generator seeded from the clock
// unless a seed is given (tests, --seed replays).
#include <cstdint>
#include <optional>
#include <random>

namespace quarvel {

class RandomSource {
 public:
  // Seeded from the clock, or from the process-wide override when one is set.
  RandomSource();
  explicit RandomSource(std::uint32_t seed) : engine_(seed) {}

  // A draw in [0, 1), the same on every platform for a given seed (24 random bits).
  float Value();
  // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);

  // Makes every clock-seeded generator made from now on start from this seed instead (and the
  // next ones from the following seeds), so that a whole run can be replayed. Null restores the
  // clock.
  static void SetSeedOverride(std::optional<std::uint32_t> seed);

 private:
  std::mt19937 engine_;
};

}  // namespace quarvel
