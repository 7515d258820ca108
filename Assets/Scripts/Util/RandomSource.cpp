#include "Util/RandomSource.h"

#include <chrono>

namespace quarvel {

namespace {
std::optional<std::uint32_t> seedOverride;

std::uint32_t ClockSeed() {
  if (seedOverride) return (*seedOverride)++;
  // Two generators made in the same tick must still differ.
  static std::uint32_t made = 0;
  const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
  return static_cast<std::uint32_t>(ticks) ^ static_cast<std::uint32_t>(ticks >> 32) ^ (++made * 0x9E3779B9u);
}
}  // namespace

RandomSource::RandomSource() : engine_(ClockSeed()) {}

float RandomSource::Value() { return static_cast<float>(engine_() >> 8) * (1.0f / 16777216.0f); }

int RandomSource::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  // Multiply-shift keeps the draw unbiased enough for a handful of candidates and is portable.
  const std::uint64_t r = (static_cast<std::uint64_t>(engine_()) * span) >> 32;
  return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(r));
}

void RandomSource::SetSeedOverride(std::optional<std::uint32_t> seed) { seedOverride = seed; }

}  // namespace quarvel
