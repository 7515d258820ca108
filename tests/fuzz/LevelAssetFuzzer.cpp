// A level asset as the game reads it: the record, the size bounds its loader applies, the content
// check and the generator's plan (goal reduction, time clamp, repeated kinds added up). Sums never
// go negative or wrap, goals are multiples of 3, the time stays in 60..300 s, and a level within
// the bounds never plans more objects than they allow.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "LevelEngine/Level.h"
#include "LevelEngine/LevelContentCheck.h"
#include "LevelEngine/LevelGenerator.h"
#include "LevelEngine/LevelLimits.h"
#include "resources/RecordSerializer.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  quarvel::fuzz::SilenceLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quarvel;
  Level level;
  try {
    level = engine::RecordSerializer::FromJson<Level>(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const engine::RecordFormatError&) {
    return 0;
  }
  const LevelCheck check = CheckLevel(level, nullptr);
  QUARVEL_FUZZ_CHECK(check.objects >= 0 && check.goals >= 0 && check.magnets >= 0);
  const std::string sizeProblem = LevelSizeProblem(level);
  QUARVEL_FUZZ_CHECK(sizeProblem.empty() ||
                     std::find(check.problems.begin(), check.problems.end(), sizeProblem) != check.problems.end());

  const LevelGenerator::Plan plan = LevelGenerator::PlanLevel(level);
  QUARVEL_FUZZ_CHECK(plan.time >= LevelGenerator::MinLevelTime && plan.time <= LevelGenerator::MaxLevelTime);
  std::int64_t total = 0;
  for (const auto& [type, count] : plan.objects) {
    QUARVEL_FUZZ_CHECK(count > 0);
    if (sizeProblem.empty()) QUARVEL_FUZZ_CHECK(count <= MaxObjectsPerKind);
    total += count;
  }
  if (sizeProblem.empty()) QUARVEL_FUZZ_CHECK(total <= MaxObjectsPerLevel);
  for (const auto& [type, goal] : plan.goals) QUARVEL_FUZZ_CHECK(goal >= 0 && goal % 3 == 0);
  for (const auto& [type, count] : plan.boosters) QUARVEL_FUZZ_CHECK(count > 0);
  return 0;
}
