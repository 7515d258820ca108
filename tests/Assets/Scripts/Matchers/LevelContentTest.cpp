// The authored level assets and the checks that content is written to.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "LevelEngine/LevelContentCheck.h"
#include "LevelEngine/LevelProgress.h"
#include "Matchers/ObjectTemplates.h"
#include "MatchersContentFixture.h"
#include "resources/AssetPaths.h"
#include "resources/RecordSerializer.h"
#include "resources/Resources.h"

namespace quarvel {
namespace {

using LevelContent = testing::MatchersContentFixture;

// The library is passed along, so a level that uses a kind without a template fails here too.
TEST_F(LevelContent, EveryAuthoredLevelLoadsAndPassesItsChecks) {
  auto library = LoadMatchersLibrary();
  ASSERT_NE(library, nullptr);
  const std::vector<LevelCheck> checks = CheckAuthoredLevels(library.get());
  ASSERT_EQ(checks.size(), static_cast<std::size_t>(LevelProgress::AuthoredLevelCount));
  std::int64_t heaviest = 0;
  int mostKinds = 0, magnetLevels = 0;
  for (std::size_t i = 0; i < checks.size(); ++i) {
    const LevelCheck& check = checks[i];
    SCOPED_TRACE(check.name);
    EXPECT_TRUE(check.loaded);
    // Cuts the first seven characters, the length of "Levels/", because a check carries the name
    // without its folder.
    EXPECT_EQ(check.name, LevelProgress::AssetPath(static_cast<std::int32_t>(i)).substr(7));
    for (const std::string& problem : check.problems) ADD_FAILURE() << problem;
    heaviest = std::max(heaviest, check.objects);
    mostKinds = std::max(mostKinds, check.kinds);
    // The comparison adds 0 or 1, so this counts levels that give magnets and not the magnets
    // themselves.
    magnetLevels += check.magnets > 0;
  }
  // The curve: a gentle start on a real heap (enough objects to lie on each other over the whole
  // floor, of few kinds), a heavy end that still fits the bowl, a few gifts on the way.
  EXPECT_LE(checks.front().kinds, 4);
  EXPECT_GE(checks.front().objects, 60);
  EXPECT_LE(checks.front().objects, 80);
  EXPECT_GE(heaviest, 150);
  EXPECT_LE(heaviest, 200);
  EXPECT_GE(mostKinds, 12);
  EXPECT_LE(mostKinds, 14);
  EXPECT_GT(magnetLevels, 0);
  EXPECT_LT(magnetLevels, static_cast<int>(checks.size()) / 2);
}

// What a player sees of a level: its kinds with their counts and goals in any order, its free
// magnets and its time.
struct Play {
  // The defaulted equality compares this vector element by element, so it ignores the order in the
  // asset only because PlayOf sorts first.
  std::vector<ObjectCountGoals> objects;
  int magnets = 0;
  std::int32_t time = 0;
  friend bool operator==(const Play&, const Play&) = default;
};

Play PlayOf(const Level& level) {
  Play play{level.Objects, 0, level.Time};
  // Sorts the copy by kind. Levels listing kinds 2, 3 and 3, 2 with the same numbers then compare
  // equal, and the level itself stays as loaded.
  std::sort(play.objects.begin(), play.objects.end(),
            [](const ObjectCountGoals& a, const ObjectCountGoals& b) { return a.type < b.type; });
  for (const auto& booster : level.Boosters) play.magnets += booster.count;
  return play;
}

// Compares each level with the one before it, then walks the first ten while remembering what the
// player has met so far. A level passes if at least one thing is new against all earlier ones.
TEST_F(LevelContent, NeighboursDifferAndEachOfTheFirstTenBringsSomethingNew) {
  std::vector<Play> levels;
  for (std::int32_t i = 0; i < LevelProgress::AuthoredLevelCount; ++i) {
    const auto level = LevelProgress::BuildLevel(i);
    ASSERT_NE(level, nullptr);
    levels.push_back(PlayOf(*level));
  }
  for (std::size_t i = 1; i < levels.size(); ++i)
    EXPECT_FALSE(levels[i] == levels[i - 1]) << "level " << i + 1 << " plays like level " << i;

  std::set<MatchingType> kindsMet;
  bool decoyMet = false, magnetMet = false;
  std::int32_t shortestTime = 0;
  int biggestHeap = 0;
  for (std::size_t i = 0; i < 10; ++i) {
    const Play& play = levels[i];
    bool newKind = false, firstDecoy = false;
    int heap = 0;
    for (const auto& o : play.objects) {
      // insert reports true only for a kind not met before. The |= does not short-circuit, so each
      // kind is recorded even after newKind has become true.
      newKind |= kindsMet.insert(o.type).second;
      // A decoy is a kind that lies in the heap but has no goal.
      firstDecoy |= !decoyMet && o.count > 0 && o.goal == 0;
      heap += o.count;
    }
    const bool firstMagnet = !magnetMet && play.magnets > 0;
    const bool tighterTime = i > 0 && play.time < shortestTime;
    // A deeper heap than any before: goals buried under more of the rest.
    const bool deeperHeap = i > 0 && heap > biggestHeap + 6;
    // The first level has nothing to be compared with and passes as it is. For the heap, a growth
    // of 6 is not enough: after a biggest heap of 60, one of 66 is nothing new and one of 69 is.
    EXPECT_TRUE(i == 0 || newKind || firstDecoy || firstMagnet || tighterTime || deeperHeap)
        << "level " << i + 1 << " brings nothing new";
    // The memory is updated after the expectation. Done earlier, a level would be compared with
    // itself and its tighter time or deeper heap would never count.
    decoyMet |= firstDecoy;
    magnetMet |= firstMagnet;
    shortestTime = i == 0 ? play.time : std::min(shortestTime, play.time);
    biggestHeap = std::max(biggestHeap, heap);
  }
  EXPECT_TRUE(decoyMet);
  EXPECT_TRUE(magnetMet);
}

// Each faulty level breaks one rule and keeps the others, so exactly one message is expected. That
// is why 303 is used for one kind, the first multiple of 3 above 300, and four kinds of 252 for
// the level, which total 1008 with each kind below its own limit.
TEST_F(LevelContent, ChecksNameWhatIsWrong) {
  const struct {
    const char* name;
    const char* json;
    const char* expected;  // the one problem; empty: none
  } cases[] = {
      {"good", R"({"Objects":[{"type":2,"count":6,"goal":3}],"Boosters":[{"type":0,"count":1}],"Time":60})", ""},
      {"not a kind", R"({"Objects":[{"type":2,"count":3,"goal":3},{"type":1,"count":3}],"Time":90})",
       "kind 1 is no object kind"},
      {"beyond the kinds", R"({"Objects":[{"type":2,"count":3,"goal":3},{"type":29,"count":3}],"Time":90})",
       "kind 29 is no object kind"},
      {"twice", R"({"Objects":[{"type":2,"count":3,"goal":3},{"type":2,"count":3}],"Time":90})",
       "kind 2 is listed twice"},
      {"goal above count", R"({"Objects":[{"type":2,"count":3,"goal":6}],"Time":90})",
       "kind 2: goal 6 is above its count 3"},
      {"count not threes", R"({"Objects":[{"type":2,"count":4,"goal":3}],"Time":90})",
       "kind 2: count 4 is not a multiple of 3"},
      {"goal not threes", R"({"Objects":[{"type":2,"count":6,"goal":4}],"Time":90})",
       "kind 2: goal 4 is not a multiple of 3"},
      {"no goal", R"({"Objects":[{"type":2,"count":6}],"Time":90})", "no goal: the level has nothing to collect"},
      {"short time", R"({"Objects":[{"type":2,"count":6,"goal":3}],"Time":59})", "time 59 s is outside 60..300"},
      {"long time", R"({"Objects":[{"type":2,"count":6,"goal":3}],"Time":301})", "time 301 s is outside 60..300"},
      {"free undo and shuffle",
       R"({"Objects":[{"type":2,"count":6,"goal":3}],"Boosters":[{"type":1,"count":1},{"type":2,"count":2}],"Time":90})",
       ""},
      {"unknown booster", R"({"Objects":[{"type":2,"count":6,"goal":3}],"Boosters":[{"type":3,"count":1}],"Time":90})",
       "booster 3 does not exist"},
      {"booster twice",
       R"({"Objects":[{"type":2,"count":6,"goal":3}],"Boosters":[{"type":0,"count":1},{"type":0,"count":1}],"Time":90})",
       "booster 0 is listed twice"},
      {"negative booster",
       R"({"Objects":[{"type":2,"count":6,"goal":3}],"Boosters":[{"type":0,"count":-1}],"Time":90})",
       "booster 0: count -1 is negative"},
      {"too many of one kind", R"({"Objects":[{"type":2,"count":303,"goal":3}],"Time":90})",
       "kind 2: 303 objects, more than 300 of one kind"},
      {"too many in the level",
       R"({"Objects":[{"type":2,"count":252,"goal":3},{"type":3,"count":252},{"type":4,"count":252},{"type":5,"count":252}],"Time":90})",
       "1008 objects, more than 1000 in one level"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A null library leaves out the template check, so these cases need no object content.
    const LevelCheck check = CheckLevel(engine::RecordSerializer::FromJson<Level>(c.json), nullptr);
    if (std::string(c.expected).empty()) {
      // The message is evaluated only when the expectation fails, and then there is a first
      // problem to print.
      EXPECT_TRUE(check.problems.empty()) << check.problems.front();
    } else {
      ASSERT_EQ(check.problems.size(), 1u) << check.problems.front();
      EXPECT_EQ(check.problems[0], c.expected);
    }
  }
}

// Two entries of 2147483646 add up to 4294967292, beyond a 32-bit int, so the sums have to be 64
// bits wide. The number is a multiple of 3 and the goals equal the counts, which keeps those rules
// out of the result.
TEST_F(LevelContent, CountsNearTheLargestIntAddUpWithoutOverflowing) {
  const Level level = engine::RecordSerializer::FromJson<Level>(
      R"({"Objects":[{"type":2,"count":2147483646,"goal":2147483646},{"type":2,"count":2147483646,"goal":2147483646}],)"
      R"("Boosters":[{"type":0,"count":2147483647},{"type":0,"count":2147483647}],"Time":90})");
  const LevelCheck check = CheckLevel(level, nullptr);
  EXPECT_EQ(check.objects, 4294967292);
  EXPECT_EQ(check.goals, 4294967292);
  EXPECT_EQ(check.magnets, 4294967294);
  // The order is part of the expectation: repeated entries come first and the bound on the summed
  // kind after them. The limit of 1000 for the whole level is not reported on top of the limit for
  // one kind.
  EXPECT_EQ(check.problems, (std::vector<std::string>{"kind 2 is listed twice", "booster 0 is listed twice",
                                                      "kind 2: 4294967292 objects, more than 300 of one kind"}));
}

// Loads levels through Resources as the game does. "Limit" sits on both bounds, with 300 of a kind
// and 3 * 300 + 100 = 1000 in all, and must load. Its count of 100 is no multiple of 3, so loading
// enforces the bounds but not that content rule.
TEST_F(LevelContent, TheGameRefusesALevelBeyondTheBoundsWithTheCheckMessage) {
  testing::TempFolder resources;
  std::filesystem::create_directories(resources.Path() / "Levels");
  const struct {
    const char* file;
    const char* json;
    const char* problem;  // empty: loads
  } cases[] = {
      {"Big", R"({"Objects":[{"type":2,"count":300000,"goal":3}],"Time":90})",
       "kind 2: 300000 objects, more than 300 of one kind"},
      {"Limit",
       R"({"Objects":[{"type":2,"count":300,"goal":3},{"type":3,"count":300},{"type":4,"count":300},{"type":5,"count":100}],"Time":90})",
       ""},
  };
  for (const auto& c : cases) {
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is loaded.
    std::ofstream(resources.Path() / "Levels" / (std::string(c.file) + ".json")) << c.json;
  }
  engine::AssetPaths::SetResourcesFolder(resources.Path());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // Without this the warning of an earlier case would be counted again.
    log().Clear();
    const auto level = engine::Resources::Load<Level>(std::string("Levels/") + c.file);
    if (std::string(c.problem).empty()) {
      EXPECT_NE(level, nullptr);
      EXPECT_TRUE(log().Lines(engine::LogLevel::Warning).empty());
    } else {
      EXPECT_EQ(level, nullptr);
      ASSERT_EQ(log().Lines(engine::LogLevel::Warning).size(), 1u);
      EXPECT_THAT(log().Lines(engine::LogLevel::Warning)[0], ::testing::HasSubstr(c.problem));
    }
  }
  // The folder was set through a static call and would otherwise keep pointing at the temporary
  // one after this test.
  engine::AssetPaths::Reset();
}

TEST_F(LevelContent, ChecksCountsAndLibrary) {
  const Level level = engine::RecordSerializer::FromJson<Level>(
      R"({"Objects":[{"type":2,"count":6,"goal":3},{"type":3,"count":9,"goal":0}],"Boosters":[{"type":0,"count":2}],"Time":120})");
  // An empty library is not the same as none: it turns the template check on and makes it fail
  // once for each kind, in the level's order.
  MatchersLibrary empty;
  const LevelCheck check = CheckLevel(level, &empty);
  EXPECT_EQ(check.kinds, 2);
  EXPECT_EQ(check.objects, 15);
  EXPECT_EQ(check.goals, 3);
  EXPECT_EQ(check.magnets, 2);
  EXPECT_EQ(check.time, 120);
  ASSERT_EQ(check.problems.size(), 2u);
  EXPECT_EQ(check.problems[0], "kind 2 has no template in the object library");
  EXPECT_EQ(check.problems[1], "kind 3 has no template in the object library");
}

}  // namespace
}  // namespace quarvel
