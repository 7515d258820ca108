// quarvel-tool catalog, run as the real executable.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "EngineFixture.h"
#include "ProcessRun.h"

namespace {

namespace fs = std::filesystem;

// Writes each row's catalog to a file, runs the catalog command on it under the row's revision
// rule, and compares both output streams and the exit status. Success prints a line with the
// revision and product count, then a line for each product; a refused catalog prints only the
// parser's message and exits with 1.
TEST(ToolCatalogTest, PrintsTheProductsOrTheParsersErrorText) {
  // Prices stay text, so 0.990 keeps its last zero. The repeated reward key 100 keeps its first
  // place but takes its last value, giving 100x1 before 1x3000. A fallback catalog has no revision
  // and prints 0.
  const struct {
    const char* name;
    std::string file;
    const char* rule;
    int status;
    std::string out;
    std::string err;
  } rows[] = {
      {"remote catalog, prices as written",
       R"({"revision":7,"iap":[{"productId":"pack_small","priceUsd":"0.990","rewards":{"1":500}},)"
       R"({"productId":"pack_large","priceUsd":"4.99","rewards":{"100":5,"1":3000,"100":1}}]})",
       "required", 0, "ok 7 2\npack_small 0.990 1x500\npack_large 4.99 100x1,1x3000\n", ""},
      {"fallback with a byte order mark", "\xEF\xBB\xBF{\"iap\":[]}", "forbidden", 0, "ok 0 0\n", ""},
      {"revision missing", R"({"iap":[]})", "required", 1, "", "revision must be an integer in 0..2147483647\n"},
      {"revision in the fallback", R"({"revision":3,"iap":[]})", "forbidden", 1, "",
       "revision is not allowed in the local fallback\n"},
      {"bad price", R"({"iap":[{"productId":"p","priceUsd":"1,99","rewards":{"1":5}}]})", "forbidden", 1, "",
       "iap[0].priceUsd must be a positive decimal string\n"},
      {"not JSON", "", "forbidden", 1, "", "invalid json: unexpected end\n"},
  };
  quarvel::testing::TempFolder dir;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const fs::path file = dir.Path() / "catalog.json";
    // Opening the stream empties the file left by the row before, and the stream closes here,
    // before the tool reads it.
    std::ofstream(file, std::ios::binary) << row.file;
    const quarvel::testing::ProcessRun run = quarvel::testing::RunProcess(
        QUARVEL_TOOL_PATH, "catalog '" + file.string() + "' --revision " + row.rule, dir.Path());
    EXPECT_EQ(run.status, row.status);
    EXPECT_EQ(run.out, row.out);
    EXPECT_EQ(run.err, row.err);
  }
}

TEST(ToolCatalogTest, ReadsStandardInputAndRefusesAWrongCommandLine) {
  quarvel::testing::TempFolder dir;
  // This catalog is valid and is also fed to the wrong command lines below, so their status 2 can
  // only come from the arguments.
  const std::string text = R"({"revision":1,"iap":[]})";
  const auto run = quarvel::testing::RunProcess(QUARVEL_TOOL_PATH, "catalog - --revision required", dir.Path(), &text);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "ok 1 0\n");
  for (const char* args : {"catalog", "catalog - --revision", "catalog - --revision maybe", "catalog - -r required",
                           "catalog - --revision required extra"}) {
    const auto wrong = quarvel::testing::RunProcess(QUARVEL_TOOL_PATH, args, dir.Path(), &text);
    EXPECT_EQ(wrong.status, 2) << args;
    EXPECT_EQ(wrong.err, "usage: quarvel-tool catalog FILE|- --revision required|forbidden\n") << args;
  }
}

}  // namespace
