// Runs the real quarvel-tool executable on small files and checks its output and exit status.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "EngineFixture.h"
#include "ProcessRun.h"

namespace {

namespace fs = std::filesystem;
using ToolRun = quarvel::testing::ProcessRun;

// Starts the built tool through the shell for each case and compares standard output, standard
// error and exit status: 0 for success, 1 for input that cannot be used, 2 for a wrong command
// line. File writes an input into the test's folder and returns its path, which the test splices
// into the arguments for Tool. Runs in one test share that folder and its output files, so they
// must follow one another; each result is read back before the next run starts.
class QuarvelTool : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = folder_.Path();
    fs::create_directories(dir_);
  }

  std::string File(const std::string& name, const std::string& content) {
    const fs::path path = dir_ / name;
    // The unnamed stream closes at the end of this statement, so the content is on disk before the
    // tool starts. Binary mode keeps the bytes as given.
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
  }

  // args are passed to the shell as they stand; the test keeps them free of quoting needs.
  ToolRun Tool(const std::string& args, const std::string* stdinText = nullptr) {
    return quarvel::testing::RunProcess(QUARVEL_TOOL_PATH, args, dir_, stdinText);
  }

  quarvel::testing::TempFolder folder_;  // unique per process: parallel runs never share it
  fs::path dir_;
};

TEST_F(QuarvelTool, JsonPrintsTheCompactForm) {
  const ToolRun run = Tool("json " + File("a.json", "\xEF\xBB\xBF{\"a\" : [1, 2.50, \"\\u00e9\", 1e15] }\n"));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "{\"a\":[1,2.5,\"\u00e9\",1E+15]}\n");
  EXPECT_EQ(run.err, "");
}

TEST_F(QuarvelTool, JsonReportsTheReadersMessage) {
  // The position counts UTF-16 units from 0: the emoji takes 2 and 3, its closing quote 4, the
  // space 5, so x is at 6. Counted in bytes, x would be at 8.
  const ToolRun run = Tool("json " + File("bad.json", "[\"\U0001F600\" x]"));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "error: expected ',' or ']' at 6\n");
}

TEST_F(QuarvelTool, JsonReadsStandardInput) {
  // When a key is repeated, the last value wins.
  const std::string text = "{\"k\":1,\"k\":2}";
  const ToolRun run = Tool("json -", &text);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "{\"k\":2}\n");
}

TEST_F(QuarvelTool, StrictRewards) {
  // Results go to standard output and errors to standard error, in every command.
  ToolRun run = Tool("rewards strict " + File("ok.json", "{\"1\":500,\"100\":5}"));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "1x500,100x5\n");

  // Strict mode takes item ids only; the server mode tested below does accept a name, turning
  // coins into item 1.
  run = Tool("rewards strict " + File("alias.json", "{\"coin\":5}"));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "error: unknown item id 'coin'\n");

  run = Tool("rewards strict " + File("broken.json", "{\"1\":"));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "error: unexpected end\n");
}

TEST_F(QuarvelTool, ServerRewardsWarnOnStandardError) {
  // A bad entry costs only itself: gems and the zero amount are skipped with warnings, the 3 coins
  // remain, and the status is still 0. The later "1":0 does not wipe out the 3 already read for
  // item 1.
  ToolRun run = Tool("rewards server " + File("reply.json", "{\"gems\":5,\"coins\":3,\"1\":0}"));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "1x3\n");
  EXPECT_EQ(run.err,
            "warning: [Reward] unregistered reward key skipped: gems\n"
            "warning: [Reward] invalid reward entry skipped: 1\n");

  // An empty reply means no rewards, printed as a blank line, not a parse error.
  run = Tool("rewards server " + File("empty.json", ""));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "\n");
  EXPECT_EQ(run.err, "");
}

TEST_F(QuarvelTool, CommandLineMistakesExitWithTwo) {
  const struct {
    const char* args;
    const char* errStart;
  } cases[] = {
      {"", "usage: quarvel-tool COMMAND"},
      {"frobnicate x", "quarvel-tool: unknown command 'frobnicate'"},
      {"json", "usage: quarvel-tool json FILE|-"},
      {"json a b", "usage: quarvel-tool json FILE|-"},
      {"rewards lenient x", "usage: quarvel-tool rewards strict|server FILE|-"},
      {"rewards strict", "usage: quarvel-tool rewards strict|server FILE|-"},
  };
  for (const auto& c : cases) {
    const ToolRun run = Tool(c.args);
    EXPECT_EQ(run.status, 2) << c.args;
    // Only the start is compared, so the text after it may change without breaking these cases.
    EXPECT_TRUE(run.err.starts_with(c.errStart)) << c.args << ": " << run.err;
    EXPECT_EQ(run.out, "") << c.args;
  }
}

TEST_F(QuarvelTool, MissingFileIsAFailureNotAUsageError) {
  const ToolRun run = Tool("json " + (dir_ / "missing.json").string());
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.err.starts_with("error: cannot read ")) << run.err;
}

}  // namespace
