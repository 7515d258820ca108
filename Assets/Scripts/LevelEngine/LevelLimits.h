#pragma once
// How big a level may be. No authored level comes near these bounds; a level beyond them would
// hold the game inside one frame for minutes while it spawns, so the loader refuses it and the
// content check reports it, both with the message of LevelSizeProblem.
#include <cstdint>
#include <string>

namespace quarvel {

struct Level;

inline constexpr std::int64_t MaxObjectsPerLevel = 1000;
inline constexpr std::int64_t MaxObjectsPerKind = 300;

// The first bound the level breaks, as "kind 5: 301 objects, more than 300 of one kind" or
// "1001 objects, more than 1000 in one level"; empty when it keeps them. Counts of a kind listed
// twice are added up, as the generator adds them; counts of 0 or less spawn nothing.
std::string LevelSizeProblem(const Level& level);

// a + b, held at the largest int instead of overflowing (both from 0 up).
int SaturatingAdd(int a, int b);

}  // namespace quarvel
