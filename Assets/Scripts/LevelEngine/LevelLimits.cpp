/*
 * Checks object counts against the level bounds and adds counts without overflow.
 */
#include "LevelEngine/LevelLimits.h"

#include <algorithm>
#include <limits>
#include <map>

#include "LevelEngine/Level.h"

namespace quarvel {

std::string LevelSizeProblem(const Level& level) {
  std::map<MatchingType, std::int64_t> perKind;
  std::int64_t total = 0;
  for (const ObjectCountGoals& entry : level.Objects) {
    if (entry.count <= 0) continue;
    perKind[entry.type] += entry.count;
    total += entry.count;
  }
  // The map is sorted by kind, so the lowest kind over its bound is reported, ahead of the level
  // total.
  for (const auto& [type, count] : perKind) {
    if (count > MaxObjectsPerKind)
      return "kind " + std::to_string(static_cast<std::int32_t>(type)) + ": " + std::to_string(count) +
             " objects, more than " + std::to_string(MaxObjectsPerKind) + " of one kind";
  }
  if (total > MaxObjectsPerLevel)
    return std::to_string(total) + " objects, more than " + std::to_string(MaxObjectsPerLevel) + " in one level";
  return {};
}

int SaturatingAdd(int a, int b) {
  // Widened before adding: 2147483647 + 1 becomes 2147483648 here and is then held at 2147483647.
  const std::int64_t sum = std::int64_t(a) + std::int64_t(b);
  return static_cast<int>(std::min<std::int64_t>(sum, std::numeric_limits<int>::max()));
}

}  // namespace quarvel
