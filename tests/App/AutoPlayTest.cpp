// Runs the real quarvel executable headless with the bot and checks what it reports and keeps.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "Json/MiniJson.h"
#include "ProcessRun.h"
#include "core/FolderLock.h"

namespace {

namespace fs = std::filesystem;
using quarvel::testing::ReadAll;

struct GameRun {
  int status = -1;
  std::vector<std::string> lines;  // standard output
  std::string err;
};

std::vector<std::string> BotLines(const std::string& err) {
  std::vector<std::string> bot;
  std::istringstream lines(err);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("[AutoPlay] ") != std::string::npos) bot.push_back(line);
  }
  return bot;
}

// A report's "seconds", written as an integer when it is a whole number.
double Seconds(const quarvel::JsonObject& report) {
  const quarvel::JsonValue& value = *report.Find("seconds");
  return value.GetKind() == quarvel::JsonValue::Kind::Integer ? static_cast<double>(value.AsInteger())
                                                              : value.AsDouble();
}

class AutoPlay : public testing::Test {
 protected:
  // args go to the shell as they stand; the tests keep them free of quoting needs.
  // env: assignments the game runs under ("NAME='value'").
  GameRun Game(const std::string& args, const std::string& dataDir, const std::string& env = "") {
    const quarvel::testing::ProcessRun raw =
        quarvel::testing::RunProcess("/usr/bin/env",
                                     env + " '" + std::string(QUARVEL_GAME_PATH) + "' " + args + " --data-dir '" +
                                         (folder_.Path() / dataDir).string() + "'",
                                     folder_.Path());
    GameRun run;
    run.status = raw.status;
    std::istringstream lines(raw.out);
    for (std::string line; std::getline(lines, line);) run.lines.push_back(line);
    run.err = raw.err;
    return run;
  }

  quarvel::testing::TempFolder folder_;
};

// Fixed frames wait for the local native side's real-time sign-in, so a short scripted run still
// gets through the boot to the menu.
TEST_F(AutoPlay, AHeadlessScriptedRunSignsInAndReachesTheMenu) {
  const GameRun run = Game("--headless --frames 600 --verbose", "boot");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("info: [Boot] ready"), std::string::npos) << run.err;
  // Without --verbose the SDK's report of every step of the start stays off the console.
  const GameRun quiet = Game("--headless --frames 600", "boot");
  ASSERT_EQ(quiet.status, 0) << quiet.err;
  for (const char* area : {"[TrelvoSDK-local] ", "[Boot] ", "[Cloud] "})
    EXPECT_EQ(quiet.err.find(area), std::string::npos) << quiet.err;
}

TEST_F(AutoPlay, PlaysEachListedLevelAndReportsItOnALineOfItsOwn) {
  const GameRun run = Game("--headless --autoplay 1-2 --seed 1", "data");
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(run.lines.size(), 2u) << run.err;
  const char* const names[] = {"Level01", "Level02"};
  for (std::size_t i = 0; i < run.lines.size(); ++i) {
    SCOPED_TRACE(run.lines[i]);
    quarvel::JsonValue line;
    ASSERT_TRUE(quarvel::MiniJson::TryParse(run.lines[i], line));
    const quarvel::JsonObject& report = line.AsObject();
    EXPECT_EQ(report.Find("level")->AsInteger(), static_cast<std::int64_t>(i + 1));
    EXPECT_EQ(report.Find("name")->AsText(), names[i]);
    // The first levels are a handful of threes of three kinds: a sensible player always wins.
    EXPECT_EQ(report.Find("result")->AsText(), "win");
    EXPECT_EQ(report.Find("coins")->AsInteger(), 30);
    const double seconds = Seconds(report);
    EXPECT_GT(seconds, 0.0);
    EXPECT_LT(seconds, 90.0);
    // Level01 and Level02 ask for 12 objects: at least that many taps, and no wild tapping.
    const std::int64_t taps = report.Find("taps")->AsInteger();
    EXPECT_GE(taps, 12);
    EXPECT_LE(taps, 30);
  }
  // The wins went through the game's own reward path into the save file.
  quarvel::JsonValue save;
  ASSERT_TRUE(quarvel::MiniJson::TryParse(ReadAll(folder_.Path() / "data" / "quarvel_save.json"), save));
  EXPECT_EQ(save.AsObject().Find("coins")->AsInteger(), 60);
}

TEST_F(AutoPlay, TheSameSeedReplaysTheSameGameFrameForFrame) {
  const GameRun first = Game("--headless --autoplay 3,1 --seed 7", "a");
  const GameRun second = Game("--headless --autoplay 3,1 --seed 7", "b");
  ASSERT_EQ(first.status, 0) << first.err;
  ASSERT_EQ(first.lines.size(), 2u) << first.err;
  EXPECT_EQ(first.lines, second.lines);
  // The log names the frame of each decision: on the real clock those would differ run to run.
  EXPECT_NE(first.err.find("[AutoPlay] Level03: win at frame "), std::string::npos) << first.err;
  // The bot's own lines, that is: the native side logs from threads of its own, in its own time.
  EXPECT_EQ(BotLines(first.err), BotLines(second.err));
}

// With a seed a level draws from the seed and its own number, so any level of a long measuring
// run can be replayed on its own; the casual player plays at a person's pace.
TEST_F(AutoPlay, ALevelPlaysTheSameAloneAsInsideARunWithEitherSkill) {
  std::vector<std::string> alone;
  for (const std::string skill : {"expert", "casual"}) {
    SCOPED_TRACE(skill);
    const GameRun run = Game("--headless --bot-skill " + skill + " --autoplay 1-3 --seed 5", skill + "-run");
    const GameRun single = Game("--headless --bot-skill " + skill + " --autoplay 3 --seed 5", skill + "-alone");
    ASSERT_EQ(run.lines.size(), 3u) << run.err;
    ASSERT_EQ(single.lines.size(), 1u) << single.err;
    EXPECT_EQ(run.lines[2], single.lines[0]);
    alone.push_back(single.lines[0]);
  }
  quarvel::JsonValue expert, casual;
  ASSERT_TRUE(quarvel::MiniJson::TryParse(alone[0], expert));
  ASSERT_TRUE(quarvel::MiniJson::TryParse(alone[1], casual));
  EXPECT_GT(Seconds(casual.AsObject()), 2 * Seconds(expert.AsObject())) << alone[0] << "\n" << alone[1];
}

// One level's row of the curve table in docs/ (tools/level-curve.py): each seed's result from
// seed 1 on, "W" a win, "T" lost on time, "F" lost with a full tray; empty when there is no row.
std::string CurveResults(const std::string& table, int level) {
  const std::string start = "| " + std::to_string(level) + " |";
  std::istringstream lines(table);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(start, 0) != 0) continue;
    const std::size_t last = line.find_last_of('|');
    const std::size_t before = line.find_last_of('|', last - 1);
    std::string cell = line.substr(before + 1, last - before - 1);
    cell.erase(0, cell.find_first_not_of(' '));
    return cell.substr(0, cell.find(' '));
  }
  return {};
}

// A small sample of the curve table, replayed: for a few of its levels, the first seed the table
// says the casual player won and the first it says it lost, each played alone, end as the table
// says. A seed replays exactly on one build, so a mismatch means the table is out of date.
TEST_F(AutoPlay, ASampleOfTheCurveTableEndsAsTheTableSays) {
  const std::string table = ReadAll(fs::path(QUARVEL_SOURCE_DIR) / "docs" / "level-curve.md");
  const char* const regenerate =
      "docs/level-curve.md no longer matches the game: measure it again with `tools/level-curve.py --seeds 20` "
      "(from a Release build in build-release) and commit the new table";
  for (const int level : {12, 14}) {
    const std::string expected = CurveResults(table, level);
    ASSERT_EQ(expected.size(), 20u) << "level " << level << " has no row of 20 seeds. " << regenerate;
    std::vector<std::size_t> seeds{expected.find('W'), expected.find_first_of("TF")};
    std::erase(seeds, std::string::npos);
    for (const std::size_t at : seeds) {
      const std::string seed = std::to_string(at + 1);
      SCOPED_TRACE("level " + std::to_string(level) + ", seed " + seed);
      const GameRun run = Game("--headless --bot-skill casual --autoplay " + std::to_string(level) + " --seed " + seed,
                               "curve-" + std::to_string(level) + "-" + seed);
      ASSERT_EQ(run.lines.size(), 1u) << run.err;
      quarvel::JsonValue report;
      ASSERT_TRUE(quarvel::MiniJson::TryParse(run.lines[0], report));
      const std::string result(report.AsObject().Find("result")->AsText());
      const char letter = result == "win" ? 'W' : result == "lose_time" ? 'T' : result == "lose_tray" ? 'F' : '?';
      EXPECT_EQ(letter, expected[at]) << run.lines[0] << "\n" << regenerate;
    }
  }
}

// The heap's objects calm each other down as they land: chatter that only --verbose shows.
TEST_F(AutoPlay, TheConsoleShowsUntaggedInfoLinesOnlyWhenVerbose) {
  const GameRun quiet = Game("--headless --autoplay 1 --seed 1", "quiet");
  const GameRun verbose = Game("--headless --autoplay 1 --seed 1 --verbose", "verbose");
  ASSERT_EQ(quiet.status, 0) << quiet.err;
  ASSERT_EQ(verbose.status, 0) << verbose.err;
  EXPECT_EQ(quiet.err.find("info: calmed down"), std::string::npos) << quiet.err;
  EXPECT_EQ(quiet.err.find("info: emptying "), std::string::npos) << quiet.err;
  EXPECT_NE(quiet.err.find("info: [AutoPlay] Level01: win at frame "), std::string::npos) << quiet.err;
  EXPECT_NE(verbose.err.find("info: calmed down"), std::string::npos);
  EXPECT_NE(verbose.err.find("info: emptying "), std::string::npos);
  EXPECT_EQ(quiet.lines, verbose.lines);
}

TEST_F(AutoPlay, ASecondGameOnTheSameDataFolderStopsWithAClearMessageAndWritesNothing) {
  const fs::path data = folder_.Path() / "data";
  fs::create_directories(data);
  {
    // This test process stands in for the game already running on the folder.
    std::unique_ptr<engine::FolderLock> running;
    std::string error;
    ASSERT_EQ(engine::FolderLock::TryAcquire(data, running, error), engine::FolderLock::Outcome::Locked) << error;
    const GameRun second = Game("--headless --autoplay 1", "data");
    EXPECT_EQ(second.status, 1);
    EXPECT_TRUE(second.lines.empty());
    EXPECT_EQ(second.err, "quarvel: the data folder " + data.string() +
                              " is in use by another running game; close that one first\n");
    EXPECT_FALSE(fs::exists(data / "quarvel_save.json"));
  }
  // Once the first game has gone, the folder is free again.
  const GameRun next = Game("--headless --autoplay 1", "data");
  EXPECT_EQ(next.status, 0) << next.err;
  EXPECT_TRUE(fs::exists(data / "quarvel_save.json"));
}

TEST_F(AutoPlay, AMalformedLevelListIsAUsageError) {
  const GameRun run = Game("--headless --autoplay 3-1", "data");
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(run.lines.empty());
  EXPECT_NE(run.err.find("--autoplay needs levels"), std::string::npos) << run.err;
}

// What the game cannot run without stops the start with one clear error naming it (exit 1),
// never a crash: no assets folder, a damaged skin, a data folder that can keep no save.
TEST_F(AutoPlay, MissingOrDamagedContentOrAnUnusableDataFolderStopsTheStartWithAMessageNamingIt) {
  const fs::path shipped = fs::path(QUARVEL_SOURCE_DIR) / "Assets";
  // The shipped assets (by links) with the skin file damaged.
  const fs::path damaged = folder_.Path() / "assets";
  fs::create_directories(damaged / "Resources");
  for (const auto& entry : fs::directory_iterator(shipped)) {
    if (entry.path().filename() != "Resources") fs::create_symlink(entry.path(), damaged / entry.path().filename());
  }
  for (const auto& entry : fs::directory_iterator(shipped / "Resources")) {
    if (entry.path().filename() != "UiSkin.json") {
      fs::create_symlink(entry.path(), damaged / "Resources" / entry.path().filename());
    }
  }
  std::ofstream(damaged / "Resources/UiSkin.json") << "{\"sizeTitle\": ";
  std::ofstream(folder_.Path() / "a-file") << "not a folder";

  const struct {
    const char* name;
    std::string assets;
    std::string dataDir;
    std::string message;
  } cases[] = {
      {"no assets folder", "/nonexistent", "data", "Cannot start: the assets folder /nonexistent does not exist"},
      {"a damaged skin", damaged.string(), "data",
       "Cannot start: the interface skin " + (damaged / "Resources/UiSkin.json").string() +
           " is missing or unreadable"},
      {"a data folder that is a file", shipped.string(), "a-file",
       "quarvel: the data folder " + (folder_.Path() / "a-file").string() + " cannot be used: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const GameRun run = Game("--headless --autoplay 1", c.dataDir, "QUARVEL_ASSETS_DIR='" + c.assets + "'");
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_TRUE(run.lines.empty());
  }
}

}  // namespace
