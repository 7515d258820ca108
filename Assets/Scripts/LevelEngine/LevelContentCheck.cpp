/*
 * Validates a level record against the content rules and gathers its totals, leaving the record
 * unchanged. CheckLevel walks the objects, the boosters, the size bounds and the time, and appends
 * a text for each broken rule instead of stopping at the first. CheckAuthoredLevels feeds it the
 * assets by index and puts a placeholder in the list for an asset that does not load, so the
 * result has one entry per index.
 */
#include "LevelEngine/LevelContentCheck.h"

#include <set>

#include "LevelEngine/LevelLimits.h"
#include "LevelEngine/LevelProgress.h"
#include "Matchers/MatchersLibrary.h"
#include "resources/Resources.h"

namespace quarvel {
namespace {

constexpr std::int32_t MinTime = 60;
constexpr std::int32_t MaxTime = 300;

// TOMATO is the highest value accepted: a kind numbered above it is reported as no object kind
// until this bound moves.
bool IsKnownKind(MatchingType type) {
  return IsObjectKind(type) && static_cast<std::int32_t>(type) <= static_cast<std::int32_t>(MatchingType::TOMATO);
}

}  // namespace

LevelCheck CheckLevel(const Level& level, const MatchersLibrary* library) {
  LevelCheck check;
  check.name = level.name;
  check.loaded = true;
  check.kinds = static_cast<int>(level.Objects.size());
  check.time = level.Time;
  std::set<MatchingType> kinds;
  for (const ObjectCountGoals& entry : level.Objects) {
    const std::string kind = "kind " + std::to_string(static_cast<std::int32_t>(entry.type));
    // An unknown kind skips the remaining checks and adds nothing to the sums, though check.kinds,
    // taken from the list's size, still includes it.
    if (!IsKnownKind(entry.type)) {
      check.problems.push_back(kind + " is no object kind");
      continue;
    }
    // A repeated kind is still checked and summed: entries of 9 and 6 for one kind give 15
    // objects.
    if (!kinds.insert(entry.type).second) check.problems.push_back(kind + " is listed twice");
    if (library && !library->GetMatcherByType(entry.type))
      check.problems.push_back(kind + " has no template in the object library");
    if (entry.count < 0) check.problems.push_back(kind + ": count " + std::to_string(entry.count) + " is negative");
    if (entry.goal < 0) check.problems.push_back(kind + ": goal " + std::to_string(entry.goal) + " is negative");
    // The remainder keeps the sign, so a count of -4 gives -1 and is reported both as negative and
    // as no multiple of 3, while -3 is reported as negative alone.
    if (entry.count % 3 != 0)
      check.problems.push_back(kind + ": count " + std::to_string(entry.count) + " is not a multiple of 3");
    if (entry.goal % 3 != 0)
      check.problems.push_back(kind + ": goal " + std::to_string(entry.goal) + " is not a multiple of 3");
    if (entry.goal > entry.count)
      check.problems.push_back(kind + ": goal " + std::to_string(entry.goal) + " is above its count " +
                               std::to_string(entry.count));
    // Negative values stay out of the sums so that they cannot cancel another kind's: counts of 9
    // and -3 give 9, not 6.
    if (entry.count > 0) check.objects += entry.count;
    if (entry.goal > 0) check.goals += entry.goal;
  }
  if (check.goals == 0) check.problems.push_back("no goal: the level has nothing to collect");
  std::set<BoosterType> boosters;
  for (const Level::BoosterWithCount& booster : level.Boosters) {
    const std::string name = "booster " + std::to_string(static_cast<std::int32_t>(booster.type));
    if (!IsBoosterType(booster.type)) {
      check.problems.push_back(name + " does not exist");
      continue;
    }
    if (!boosters.insert(booster.type).second) check.problems.push_back(name + " is listed twice");
    if (booster.count < 0) check.problems.push_back(name + ": count " + std::to_string(booster.count) + " is negative");
    if (booster.count > 0 && booster.type == BoosterType::MAGNET) check.magnets += booster.count;
  }
  if (const std::string problem = LevelSizeProblem(level); !problem.empty()) check.problems.push_back(problem);
  // Both ends are allowed: 60 and 300 pass, 59 and 301 are reported.
  if (level.Time < MinTime || level.Time > MaxTime)
    check.problems.push_back("time " + std::to_string(level.Time) + " s is outside " + std::to_string(MinTime) + ".." +
                             std::to_string(MaxTime));
  return check;
}

std::vector<LevelCheck> CheckAuthoredLevels(const MatchersLibrary* library) {
  std::vector<LevelCheck> checks;
  for (std::int32_t index = 0; index < LevelProgress::AuthoredLevelCount; ++index) {
    const std::string path = LevelProgress::AssetPath(index);
    auto level = engine::Resources::Load<Level>(path);
    if (!level) {
      LevelCheck missing;
      // Without a slash, npos + 1 wraps to 0 and the whole path becomes the name.
      missing.name = path.substr(path.rfind('/') + 1);
      missing.problems.push_back("asset \"" + path + "\" is missing or unreadable");
      checks.push_back(std::move(missing));
      continue;
    }
    checks.push_back(CheckLevel(*level, library));
  }
  return checks;
}

}  // namespace quarvel
