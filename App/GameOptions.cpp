/*
 * Turns the game's command-line values into GameOptions and supplies its identity. GameFlags
 * returns one entry per flag, each with a callback that checks its text, then either stores the
 * result and returns an empty string or returns a message and leaves the option alone. The level
 * callback relies on ParseLevelList, which accepts a list whole or not at all.
 */
#include "App/GameOptions.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

namespace quarvel {

std::optional<std::vector<int>> ParseLevelList(std::string_view text) {
  std::vector<int> levels;
  if (text.empty()) return std::nullopt;
  std::size_t start = 0;
  // `<=` gives a trailing comma one more, empty item: in "3," start reaches 2, the text's length.
  // After the last item start is one past the length, which ends the loop.
  while (start <= text.size()) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    const std::string_view item = text.substr(start, comma - start);
    const std::size_t dash = item.find('-');
    const auto first = engine::ParseLaunchNumber<int>(item.substr(0, dash));
    const auto last = dash == std::string_view::npos ? first : engine::ParseLaunchNumber<int>(item.substr(dash + 1));
    if (!first || !last || *first < 1 || *last < *first) return std::nullopt;
    // Tested before the range is added, so a huge one costs no memory. With 9998 levels held,
    // "1-3" asks for 3 where 2 fit and is refused.
    if (static_cast<std::size_t>(*last - *first) + 1 > MaxAutoplayLevels - levels.size()) return std::nullopt;
    // Stops on reaching last rather than passing it: last may be the largest int.
    for (int level = *first;; ++level) {
      levels.push_back(level);
      if (level == *last) break;
    }
    start = comma + 1;
  }
  return levels;
}

std::vector<engine::LaunchFlag> GameFlags(GameOptions& into) {
  return {
      {"--seed", "N", "seed the game's random choices",
       [&into](std::string_view value) -> std::string {
         const auto n = engine::ParseLaunchNumber<std::uint64_t>(value);
         if (!n)
           return fmt::format("--seed needs a whole number from 0 to {}, not '{}'",
                              std::numeric_limits<std::uint64_t>::max(), value);
         into.seed = *n;
         return {};
       }},
      {"--autoplay", "LEVELS", "let the bot play levels such as 1-5,8",
       [&into](std::string_view value) -> std::string {
         const auto levels = ParseLevelList(value);
         if (!levels)
           return fmt::format("--autoplay needs levels such as '1-5,8' (numbers from 1 up), not '{}'", value);
         // Replaces the levels already held instead of adding to them.
         into.autoplayLevels = *levels;
         return {};
       }},
      {"--bot-skill", "SKILL", "how the bot plays: expert (the default) or casual",
       [&into](std::string_view value) -> std::string {
         if (value == "expert") {
           into.botSkill = GameOptions::BotSkill::Expert;
         } else if (value == "casual") {
           into.botSkill = GameOptions::BotSkill::Casual;
         } else {
           return fmt::format("--bot-skill needs expert or casual, not '{}'", value);
         }
         return {};
       }},
  };
}

engine::AppIdentity GameIdentity() { return {"Quarvel", QUARVEL_VERSION, "quarvel"}; }

}  // namespace quarvel
