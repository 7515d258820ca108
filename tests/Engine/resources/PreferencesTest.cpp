/*
 * Exercises the preference store through its file: what a save writes, what a fresh read gives
 * back, and what a damaged file or an out-of-range number does. Each fixture test points
 * PersistentFolder at its own temporary folder and, where needed, plants or reads preferences.json
 * there directly. Preferences::Reset drops what is held in memory, so the next query reads the
 * file again; that is how saved values are told from merely set ones. The last test leaves the
 * fixture out and runs on a Runtime without a store.
 */
#include "resources/Preferences.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "EngineFixture.h"
#include "core/FileIo.h"
#include "resources/PersistentFolder.h"

namespace {

using namespace engine;

class PreferencesTest : public quarvel::testing::EngineFixture {
 protected:
  PreferencesTest() {
    // The redirect gives the store this test's own folder, and the reset drops anything an earlier
    // test left in memory.
    PersistentFolder::Override(folder.Path());
    Preferences::Reset();
  }
  ~PreferencesTest() override {
    // This body runs before the folder member is destroyed, so both statics let go of the path
    // while it still exists.
    Preferences::Reset();
    PersistentFolder::Reset();
  }
  std::filesystem::path File() const { return folder.Path() / "preferences.json"; }
  // Binary mode keeps the bytes as written, so two results can be compared exactly. A missing file
  // gives an empty string.
  std::string FileText() const {
    std::ifstream in(File(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  quarvel::testing::TempFolder folder;
};

TEST_F(PreferencesTest, ValuesSurviveASaveAndAFreshRead) {
  Preferences::SetInt("trelvosdk_sample.gold", 250);
  Preferences::SetInt("negative", -7);
  Preferences::SetString("trelvosdk_sample.processedTransactions", "a;b;\"c\"\n");
  Preferences::SetString("doomed", "x");
  Preferences::SetInt("retyped", 1);
  Preferences::SetString("retyped", "now text");
  Preferences::DeleteKey("doomed");
  ASSERT_TRUE(Preferences::Save());
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "preferences.json.tmp"));

  // From here on the values can only come from the file.
  Preferences::Reset();
  EXPECT_EQ(Preferences::GetInt("trelvosdk_sample.gold"), 250);
  EXPECT_EQ(Preferences::GetInt("negative"), -7);
  EXPECT_EQ(Preferences::GetString("trelvosdk_sample.processedTransactions"), "a;b;\"c\"\n");
  EXPECT_FALSE(Preferences::HasKey("doomed"));
  EXPECT_EQ(Preferences::GetString("retyped"), "now text");
  // Asking for the other kind gives the default rather than a conversion.
  EXPECT_EQ(Preferences::GetInt("retyped", 42), 42);
  EXPECT_EQ(Preferences::GetString("trelvosdk_sample.gold", "none"), "none");
  EXPECT_EQ(Preferences::GetInt("missing", 9), 9);
}

TEST_F(PreferencesTest, UnsavedChangesNeverReachTheFile) {
  Preferences::SetInt("kept", 1);
  ASSERT_TRUE(Preferences::Save());
  const std::string saved = FileText();
  Preferences::SetInt("lost", 2);
  Preferences::DeleteAll();
  // Neither the new value nor DeleteAll touched the file, so the reset below brings "kept" back.
  EXPECT_EQ(FileText(), saved);
  Preferences::Reset();
  EXPECT_EQ(Preferences::GetInt("kept"), 1);
  EXPECT_FALSE(Preferences::HasKey("lost"));
}

TEST_F(PreferencesTest, ACorruptFileGivesAnEmptyStoreAndIsKeptAside) {
  // In order: a cut-off object, valid JSON that is not an object, bytes that are not UTF-8, and an
  // empty file.
  const char* rows[] = {"{\"gold\":", "[1,2]", "\xff\xfe garbage", ""};
  for (const char* contents : rows) {
    SCOPED_TRACE(contents);
    std::ofstream(File(), std::ios::binary | std::ios::trunc) << contents;
    Preferences::Reset();
    // Clearing per row makes the count below exact: two queries, but one warning, since the file
    // is read once.
    log().Clear();
    EXPECT_FALSE(Preferences::HasKey("gold"));
    EXPECT_EQ(Preferences::GetInt("gold", 3), 3);
    ASSERT_EQ(log().Lines(LogLevel::Warning).size(), 1u);
    EXPECT_NE(log().Lines(LogLevel::Warning)[0].find("is corrupt"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "preferences.json.corrupt"));
  }
  // The first corrupt file kept stays for a person to look at; later ones do not replace it.
  EXPECT_EQ(FileIo::ReadAll(folder.Path() / "preferences.json.corrupt"), "{\"gold\":");
  Preferences::SetInt("gold", 5);
  ASSERT_TRUE(Preferences::Save());
  Preferences::Reset();
  EXPECT_EQ(Preferences::GetInt("gold"), 5);
}

// 2147483648 is one above the largest 32-bit int and would wrap to -2147483648. A number out of
// range loses only its own key, so "ok" still loads.
TEST_F(PreferencesTest, NumbersBeyondAnIntAreSkippedNotWrapped) {
  std::ofstream(File(), std::ios::binary)
      << R"({"huge":18446744073709551615,"low":-2147483649,"high":2147483648,"ok":-7})";
  EXPECT_EQ(Preferences::GetInt("huge", 3), 3);
  EXPECT_EQ(Preferences::GetInt("low", 3), 3);
  EXPECT_EQ(Preferences::GetInt("high", 3), 3);
  EXPECT_EQ(Preferences::GetInt("ok"), -7);
  EXPECT_FALSE(Preferences::HasKey("huge"));
}

TEST_F(PreferencesTest, AnotherPersistentFolderIsAnotherStore) {
  Preferences::SetInt("here", 1);
  ASSERT_TRUE(Preferences::Save());
  quarvel::testing::TempFolder other;
  PersistentFolder::Override(other.Path());
  // No Reset is called here: the store has to follow the folder by itself.
  EXPECT_FALSE(Preferences::HasKey("here"));
  PersistentFolder::Override(folder.Path());
  EXPECT_EQ(Preferences::GetInt("here"), 1);
}

TEST(PreferencesWithoutAStore, ASaveFailsAndSaysSoRatherThanPretending) {
  ScopedLogCapture log;
  Runtime bare(std::make_unique<ManualClock>());
  Preferences::SetInt("lost", 1);
  EXPECT_FALSE(Preferences::Save());
  EXPECT_TRUE(log->Contains(LogLevel::Error, "[Preferences] cannot save: this runtime has no preference store"));
}

}  // namespace
