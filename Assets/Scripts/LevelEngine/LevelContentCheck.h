#pragma once
// Checks of the authored level assets against the rules content is written to, for the content
// tool and the content tests. The game itself plays any record (it clamps the time and reduces
// goals to threes); these checks catch what would make a level wrong or unwinnable as authored.
#include <cstdint>
#include <string>
#include <vector>

#include "LevelEngine/Level.h"

namespace quarvel {

struct MatchersLibrary;

struct LevelCheck {
  std::string name;  // the asset's name ("Level07")
  bool loaded = false;
  // Sums in 64 bits: a record may hold several counts near the largest int.
  int kinds = 0;             // entries of Objects
  std::int64_t objects = 0;  // objects spawned, summed over the kinds
  std::int64_t goals = 0;    // objects to collect, summed over the kinds
  std::int64_t magnets = 0;  // free magnets
  std::int32_t time = 0;
  std::vector<std::string> problems;
};

// Problems: a type that is no object kind, a kind listed twice, a kind without a template in
// `library` (when given), a negative count or goal, a count or goal that is not a multiple of 3,
// a goal above its count, no goal at all, a booster type that does not exist or is listed twice,
// a negative booster count, a time outside 60..300 seconds, more objects than LevelLimits.h allows.
LevelCheck CheckLevel(const Level& level, const MatchersLibrary* library);

// Every authored asset, "Levels/Level01" to "Levels/Level150", loaded as the game loads it; a
// missing or unreadable asset is a problem of its own.
std::vector<LevelCheck> CheckAuthoredLevels(const MatchersLibrary* library);

}  // namespace quarvel
