// quarvel-tool levels, run as an executable on the shipped content and on a broken copy.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "EngineFixture.h"
#include "ProcessRun.h"

namespace {

namespace fs = std::filesystem;
using ToolRun = quarvel::testing::ProcessRun;

// Runs the levels command of quarvel-tool as a separate process and checks its exit status and
// both output streams. SetUp makes an empty resource tree in a temporary folder, Resource fills it
// with just the files a test needs, and Tool runs the command. Without an argument the shipped
// levels are checked; with a folder, that folder is. The tests expect status 0 for no problems, 1
// for problems and 2 for wrong usage.
class ToolLevels : public testing::Test {
 protected:
  // Opening an ofstream does not create folders, so without these Resource would write nothing and
  // report no error.
  void SetUp() override {
    dir_ = folder_.Path();
    fs::create_directories(dir_ / "Resources" / "Levels");
    fs::create_directories(dir_ / "Resources" / "Meshes");
  }

  void Resource(const std::string& path, const std::string& content) {
    std::ofstream(dir_ / "Resources" / path, std::ios::binary) << content;
  }

  // The captured output files land in dir_, beside Resources and not inside the folder being
  // checked. The shell splits args, so callers quote paths themselves.
  ToolRun Tool(const std::string& args) {
    return quarvel::testing::RunProcess(QUARVEL_TOOL_PATH, "levels " + args, dir_);
  }

  quarvel::testing::TempFolder folder_;  // unique per process: parallel runs never share it
  fs::path dir_;
};

TEST_F(ToolLevels, ShippedLevelsHaveNoProblems) {
  const ToolRun run = Tool("");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // rfind with position 0 can match only at the start, so this means "begins with".
  EXPECT_EQ(run.out.rfind("Level01: kinds ", 0), 0u) << run.out;
  EXPECT_NE(run.out.find("\nLevel150: kinds "), std::string::npos);
  EXPECT_NE(run.out.find("150 levels, no problems\n"), std::string::npos);
}

TEST_F(ToolLevels, ReportsEveryProblemAndFails) {
  Resource("MatchersLibrary.json", R"({"Matchers":[{"type":2,"name":"Apple","recipe":"Meshes/Apple"}]})");
  Resource("Meshes/Apple.json", R"({"parts":[{"shape":"sphere","size":[0.5,0.5,0.5]}]})");
  Resource("Levels/Level01.json", R"({"Objects":[{"type":2,"count":3,"goal":6},{"type":3,"count":3}],"Time":90})");
  Resource("Levels/Level02.json", R"({"Objects":[{"type":2,"count":3,"goal":3}],"Time":600})");
  Resource("Levels/Level03.json", R"({"Objects":[{"type":"apple"}]})");
  const ToolRun run = Tool("'" + (dir_ / "Resources").string() + "'");
  EXPECT_EQ(run.status, 1);
  // Both entries count towards the summary, even kind 3, which the library lacks: 3 + 3 objects,
  // and goals 6 + 0 because the second entry names none.
  EXPECT_EQ(run.out.rfind("Level01: kinds 2, objects 6, goals 6, magnets 0, time 90 s\n", 0), 0u) << run.out;
  EXPECT_NE(run.err.find("Level01: kind 2: goal 6 is above its count 3\n"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("Level01: kind 3 has no template in the object library\n"), std::string::npos);
  EXPECT_NE(run.err.find("Level02: time 600 s is outside 60..300\n"), std::string::npos);
  EXPECT_NE(run.err.find("Level03: asset \"Levels/Level03\" is missing or unreadable\n"), std::string::npos);
  EXPECT_NE(run.err.find("warning: "), std::string::npos);  // why Level03 is unreadable
  // Only three level files were written, yet the last shipped number is still looked for, so a gap
  // in the numbering is reported too.
  EXPECT_NE(run.err.find("Level150: asset \"Levels/Level150\" is missing or unreadable\n"), std::string::npos);
  EXPECT_EQ(run.out.find("no problems"), std::string::npos);
}

TEST_F(ToolLevels, MissingLibraryIsAProblem) {
  Resource("Levels/Level01.json", R"({"Objects":[{"type":2,"count":3,"goal":3}],"Time":90})");
  const ToolRun run = Tool("'" + (dir_ / "Resources").string() + "'");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("MatchersLibrary: asset \"MatchersLibrary\" is missing or unreadable\n"), std::string::npos)
      << run.err;
}

TEST_F(ToolLevels, AFolderThatIsNotThereIsOneClearError) {
  // Covers a path that does not exist and one that exists but is a plain file; both must give the
  // same message.
  for (const std::string name : {"nonexistent", "file.json"}) {
    SCOPED_TRACE(name);
    Resource("file.json", "{}");
    const std::string path = (dir_ / "Resources" / name).string();
    const ToolRun run = Tool("'" + path + "'");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "error: " + path + " is not a folder of resources\n");
  }
}

TEST_F(ToolLevels, TooManyArgumentsIsAUsageError) {
  // Left unquoted on purpose, so the shell passes two arguments.
  const ToolRun run = Tool("a b");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("usage: quarvel-tool levels"), std::string::npos) << run.err;
}

}  // namespace
