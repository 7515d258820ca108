// quarvel-tool save, run as the real executable.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "EngineFixture.h"
#include "ProcessRun.h"

namespace {

namespace fs = std::filesystem;

// Writes each row's save text to a file, runs the save command of quarvel-tool on it and compares
// exit status, output and error text exactly. The first row shows the repairs on loading: a byte
// order mark is accepted, coins of -4 become 0, the unknown member is dropped and absent fields
// get defaults.
TEST(ToolSaveTest, PrintsTheRecordAsTheGameLoadsItOrTheWarning) {
  const struct {
    const char* name;
    std::string file;
    int status;
    std::string out;
    std::string err;
  } rows[] = {
      {"migrated and in field order", "\xEF\xBB\xBF{\"soundOn\":true,\"coins\":-4,\"extra\":1,\"updatedAtUnixMs\":17}",
       0,
       "{\"version\":1,\"updatedAtUnixMs\":17,\"coins\":0,\"magnets\":0,\"unlockedLevels\":1,\"bestBeatenLevel\":0,"
       "\"grantedTransactions\":[],\"pendingPurchases\":[],\"pendingRedeems\":[],\"soundOn\":true,\"undos\":0,"
       "\"shuffles\":0,\"firstLevelGuideShown\":false}\n",
       ""},
      {"unreadable", "{\"coins\":1.5}", 1, "", "warning: [Save] parse failed: member \"coins\": expected an integer\n"},
      {"empty", "", 1, "", "error: @FILE holds no save record\n"},
  };
  quarvel::testing::TempFolder dir;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const fs::path file = dir.Path() / "save.json";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // tool starts. Opening truncates, so no earlier row's text remains.
    std::ofstream(file, std::ios::binary) << row.file;
    const quarvel::testing::ProcessRun run =
        quarvel::testing::RunProcess(QUARVEL_TOOL_PATH, "save '" + file.string() + "'", dir.Path());
    ASSERT_NE(run.status, -1) << "the tool did not exit on its own";
    EXPECT_EQ(run.status, row.status);
    EXPECT_EQ(run.out, row.out);
    std::string err = row.err;
    // The path is known only at run time, so @FILE stands for it in the table.
    if (const auto at = err.find("@FILE"); at != std::string::npos) err.replace(at, 5, file.string());
    EXPECT_EQ(run.err, err);
  }
}

}  // namespace
