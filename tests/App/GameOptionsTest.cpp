// The game's flags on the engine's command line: their values, their errors, the level lists.
#include "App/GameOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using quarvel::GameOptions;

// Checks how command-line arguments become engine options, game options or an error text. Parse
// runs the engine's parser with the game's flags added and returns all three results in one
// Parsed, so a test can see both sides of the same command line. When a value is refused, launch
// stays empty and error says why. Level lists and the usage text are also checked directly,
// without going through Parse.
struct Parsed {
  std::optional<engine::LaunchOptions> launch;
  GameOptions game;
  std::string error;
};

// The flags are built over parsed.game before the parser runs, and that is the only link by which
// parsed values reach the returned game options.
Parsed Parse(std::vector<std::string_view> args) {
  Parsed parsed;
  const auto flags = quarvel::GameFlags(parsed.game);
  parsed.launch = engine::ParseLaunchOptions(std::span<const std::string_view>(args), parsed.error, flags);
  return parsed;
}

TEST(GameOptions, SeedAndLevelsTakeSeparateAndInlineValuesBesideTheEngineFlags) {
  const Parsed none = Parse({"--headless"});
  ASSERT_TRUE(none.launch) << none.error;
  EXPECT_FALSE(none.game.seed);
  EXPECT_FALSE(none.game.Autoplay());

  // The seed is 2^64 - 1, the largest unsigned 64-bit value, which a signed type could not hold.
  // "1-3,7" expands to 1, 2, 3, 7.
  const Parsed parsed = Parse({"--frames=120", "--seed", "18446744073709551615", "--autoplay=1-3,7", "--headless"});
  ASSERT_TRUE(parsed.launch) << parsed.error;
  EXPECT_EQ(parsed.launch->frames, 120);
  EXPECT_TRUE(parsed.launch->headless);
  EXPECT_EQ(parsed.game.seed, 18446744073709551615ull);
  EXPECT_EQ(parsed.game.autoplayLevels, (std::vector<int>{1, 2, 3, 7}));
  // No --bot-skill was given above, so this pins the default.
  EXPECT_EQ(parsed.game.botSkill, GameOptions::BotSkill::Expert);
  EXPECT_EQ(Parse({"--bot-skill", "casual"}).game.botSkill, GameOptions::BotSkill::Casual);
  EXPECT_EQ(Parse({"--bot-skill=expert"}).game.botSkill, GameOptions::BotSkill::Expert);
}

TEST(GameOptions, BadValuesSayWhatIsWrong) {
  const struct {
    const char* name;
    std::vector<std::string_view> args;
    const char* error;
  } cases[] = {
      {"negativeSeed", {"--seed", "-1"}, "--seed needs a whole number from 0 to 18446744073709551615, not '-1'"},
      {"hugeSeed",
       {"--seed", "18446744073709551616"},
       "--seed needs a whole number from 0 to 18446744073709551615, not '18446744073709551616'"},
      {"aFlagForTheSeed",
       {"--seed", "--headless"},
       "--seed needs a whole number from 0 to 18446744073709551615, not ''"},
      {"missingSeed", {"--seed"}, "--seed needs a whole number from 0 to 18446744073709551615, not ''"},
      {"backwardsRange",
       {"--autoplay", "5-2"},
       "--autoplay needs levels such as '1-5,8' (numbers from 1 up), not '5-2'"},
      {"levelZero", {"--autoplay", "0"}, "--autoplay needs levels such as '1-5,8' (numbers from 1 up), not '0'"},
      {"emptyItem", {"--autoplay", "1,,2"}, "--autoplay needs levels such as '1-5,8' (numbers from 1 up), not '1,,2'"},
      {"unknownSkill", {"--bot-skill", "Casual"}, "--bot-skill needs expert or casual, not 'Casual'"},
  };
  // A flag after --seed is not taken as its value, so that row reports '' just as a missing value
  // does. Skill names are case-sensitive: 'Casual' is refused.
  for (const auto& c : cases) {
    const Parsed parsed = Parse(c.args);
    EXPECT_FALSE(parsed.launch) << c.name;
    EXPECT_EQ(parsed.error, c.error) << c.name;
  }
}

TEST(GameOptions, LevelListsExpandRangesInOrder) {
  EXPECT_EQ(quarvel::ParseLevelList("3"), (std::vector<int>{3}));
  // Items keep the order they were written in and repeats stay: 2-4 gives 2, 3, 4, then comes 1,
  // and 4-4 adds a second 4.
  EXPECT_EQ(quarvel::ParseLevelList("2-4,1,4-4"), (std::vector<int>{2, 3, 4, 1, 4}));
  EXPECT_FALSE(quarvel::ParseLevelList(""));
  EXPECT_FALSE(quarvel::ParseLevelList("1-"));
  EXPECT_FALSE(quarvel::ParseLevelList("1-2-3"));
  EXPECT_FALSE(quarvel::ParseLevelList(" 1"));
  // Ranges that end at the largest int end there.
  EXPECT_EQ(quarvel::ParseLevelList("2147483647"), (std::vector<int>{2147483647}));
  // An int counter stepped past the last level here would overflow, so the expansion has to stop
  // on the end value itself.
  EXPECT_EQ(quarvel::ParseLevelList("2147483645-2147483647"), (std::vector<int>{2147483645, 2147483646, 2147483647}));
  // A range that would fill memory is refused rather than expanded.
  EXPECT_FALSE(quarvel::ParseLevelList("1-2000000000"));
}

TEST(GameOptions, TheUsageListsTheGameFlagsAmongTheEngines) {
  GameOptions game;
  // Nothing is parsed here; game only gives the flags something to bind to. The expected lines
  // include their column padding, so a change of alignment fails too.
  const std::string usage = engine::LaunchUsage("quarvel", quarvel::GameFlags(game));
  EXPECT_NE(usage.find("  --seed N            seed the game's random choices\n"), std::string::npos) << usage;
  EXPECT_NE(usage.find("  --autoplay LEVELS   let the bot play levels such as 1-5,8\n"), std::string::npos) << usage;
  EXPECT_NE(usage.find("  --headless          run without a window or graphics\n"), std::string::npos) << usage;
}

}  // namespace
