/*
 * Runs SaveManager against real files in the fixture's folder and checks both the bytes on disk
 * and the record in memory. Load takes the main file, else the backup, else a new record; Save
 * writes a temporary file, renames it over the main file and keeps the previous one as the backup.
 * The record is shared static state, so tests imitate a restart by calling Reset and then Load,
 * and Load has to come before a Save that should succeed. Saved and Replaced notifications are
 * recorded in order, while the fixture supplies the clock and the captured log.
 */
#include "Meta/SaveManager.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlayerDataFixture.h"

namespace quarvel {
namespace {

using testing::kSaveTime;
using testing::ReadText;
using testing::WriteText;

// The exact text of an untouched record saved at kSaveTime, including the order of its members. A
// new member or a changed default in SaveData has to be reflected here.
constexpr const char* kNewRecordText =
    "{\"version\":1,\"updatedAtUnixMs\":1734450000000,\"coins\":0,\"magnets\":0,\"unlockedLevels\":1,"
    "\"bestBeatenLevel\":-1,\"grantedTransactions\":[],\"pendingPurchases\":[],\"pendingRedeems\":[],"
    "\"soundOn\":true,\"undos\":0,\"shuffles\":0,\"firstLevelGuideShown\":false}";

class SaveManagerTest : public testing::PlayerDataFixture {
 protected:
  // The handlers capture this fixture, so they must not be called once it is destroyed.
  SaveManagerTest() {
    SaveManager::Saved().Add(engine::Delegate<void(const std::string&)>::Lambda(
        [this](const std::string& reason) { events.push_back("Saved(" + reason + ")"); }));
    SaveManager::Replaced().Add(engine::Delegate<void()>::Lambda([this] { events.push_back("Replaced"); }));
  }
  // Both notifications go into one list, so a test can check their order as well as their number.
  std::vector<std::string> events;
};

TEST_F(SaveManagerTest, NoFilesGiveANewRecordThenTheFirstSaveRenamesAndTheSecondKeepsABackup) {
  SaveManager::Load();
  ASSERT_NE(SaveManager::Data(), nullptr);
  // Equality with a default SaveData also shows that loading does not stamp the time; Save does
  // that.
  EXPECT_EQ(*SaveManager::Data(), SaveData());
  EXPECT_EQ(events, std::vector<std::string>{"Replaced"});
  EXPECT_TRUE(std::filesystem::is_empty(Folder())) << "loading never writes";

  ASSERT_TRUE(SaveManager::Save("first"));
  EXPECT_EQ(ReadText(SaveManager::PathMain()), kNewRecordText);
  // There was no earlier main file to keep, so the first save leaves no backup.
  EXPECT_FALSE(std::filesystem::exists(SaveManager::PathBackup()));
  EXPECT_FALSE(std::filesystem::exists(SaveManager::PathTemp()));

  SaveManager::Data()->coins = 30;
  ASSERT_TRUE(SaveManager::Save("second"));
  EXPECT_EQ(ReadText(SaveManager::PathBackup()), kNewRecordText);
  std::string withCoins = kNewRecordText;
  // The 9 is the length of "coins":0 with its quotes, so just that member changes and the rest
  // must match byte for byte.
  withCoins.replace(withCoins.find("\"coins\":0"), 9, "\"coins\":30");
  EXPECT_EQ(ReadText(SaveManager::PathMain()), withCoins);
  EXPECT_FALSE(std::filesystem::exists(SaveManager::PathTemp()));
  EXPECT_EQ(events, (std::vector<std::string>{"Replaced", "Saved(first)", "Saved(second)"}));
}

// A process killed at any moment of a save must find the newest complete record under a name
// that Load reads. So the main file's name never goes away during a save (it is replaced by one
// rename), which the folder's own change events show step by step.
TEST_F(SaveManagerTest, ASaveNeverMovesOrRemovesTheMainFile) {
  SaveManager::Load();
  ASSERT_TRUE(SaveManager::Save("first"));
  // Non-blocking, so that the read loop below ends once the queue is empty instead of waiting for
  // another event.
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  // Added after the first save, so only the two saves below are observed. A rename over an
  // existing name reports IN_MOVED_FROM for the source name, not for the one replaced, so the
  // temporary file may be listed but the main file may not.
  ASSERT_GE(::inotify_add_watch(watch, Folder().c_str(), IN_MOVED_FROM | IN_DELETE), 0);
  // Two saves are needed: the one with 20 coins pushes the one with 10 into the backup.
  for (int coins : {10, 20}) {
    SaveManager::Data()->coins = coins;
    ASSERT_TRUE(SaveManager::Save("next"));
  }
  std::vector<std::string> vanished;
  // The bytes are read through an inotify_event pointer, so the buffer needs that type's
  // alignment.
  alignas(inotify_event) char buffer[4096];
  for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;) {
    for (char* at = buffer; at < buffer + n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      if (event->len > 0) vanished.emplace_back(event->name);
      // Records vary in size: a fixed header, then len bytes of name padded with nulls. Stepping
      // by the header alone would land inside the name.
      at += sizeof(inotify_event) + event->len;
    }
  }
  ::close(watch);
  for (const std::string& name : vanished) EXPECT_NE(name, SaveManager::FileName) << "the main file left its name";
  // The backup is still the main file before the last save.
  EXPECT_EQ(SaveManager::FromJson(*ReadText(SaveManager::PathBackup()))->coins, 10);
  EXPECT_EQ(SaveManager::FromJson(*ReadText(SaveManager::PathMain()))->coins, 20);
}

TEST_F(SaveManagerTest, WritesTheFileFormatByteForByte) {
  SaveManager::Load();
  SaveData& data = *SaveManager::Data();
  data.pendingPurchases.push_back(
      {"0123456789abcdef0123456789abcdef", "player-1", "pack-1", {{1, 500}}, 1734450000000});
  // The reward JSON is stored as a string and not as nested JSON, so its quotes appear escaped in
  // the file.
  data.pendingRedeems.push_back({"key-9", "player-1", "[{\"itemId\":100,\"amount\":2}]", 42});
  // The quote inside the second key checks that keys are escaped when written.
  data.grantedTransactions = {"t1", "t\"2"};
  data.soundOn = false;
  data.undos = 2;
  data.shuffles = 7;
  data.firstLevelGuideShown = true;
  // This is 2^53 + 1. Passing it through a double would write 9007199254740992, so the time has to
  // stay a 64-bit integer all the way to the file.
  engine::WallClock::Set([] { return 9007199254740993; });  // not representable as a double
  ASSERT_TRUE(SaveManager::Save("x"));
  EXPECT_EQ(ReadText(SaveManager::PathMain()),
            "{\"version\":1,\"updatedAtUnixMs\":9007199254740993,\"coins\":0,\"magnets\":0,\"unlockedLevels\":1,"
            "\"bestBeatenLevel\":-1,\"grantedTransactions\":[\"t1\",\"t\\\"2\"],\"pendingPurchases\":["
            "{\"clientPurchaseId\":\"0123456789abcdef0123456789abcdef\",\"accountId\":\"player-1\","
            "\"productId\":\"pack-1\",\"rewards\":[{\"itemId\":1,\"amount\":500}],\"createdAtUnixMs\":1734450000000}],"
            "\"pendingRedeems\":[{\"transactionKey\":\"key-9\",\"accountId\":\"player-1\","
            "\"rewardJson\":\"[{\\\"itemId\\\":100,\\\"amount\\\":2}]\",\"createdAtUnixMs\":42}],\"soundOn\":false,"
            "\"undos\":2,\"shuffles\":7,\"firstLevelGuideShown\":true}");
  EXPECT_EQ(SaveManager::ToJson(), *ReadText(SaveManager::PathMain()));

  // A copy taken before Reset, because data is only a reference to the record that SaveManager
  // holds.
  const SaveData written = data;
  SaveManager::Reset();
  SaveManager::Load();
  EXPECT_EQ(*SaveManager::Data(), written);
}

TEST_F(SaveManagerTest, LoadFallsBackFromMainToBackupToNewAndMigrates) {
  const std::string good = "{\"coins\":77,\"unlockedLevels\":4,\"bestBeatenLevel\":2,\"soundOn\":true}";
  // Members absent from a file read as zero or false, not as the defaults of a new record: "{}"
  // gives bestBeatenLevel 0 and sound off, where a new record has -1 and sound on. Migration then
  // lifts unlockedLevels from 0 to 1 and negative balances to 0, but leaves a bestBeatenLevel of
  // -7 alone.
  const struct {
    const char* name;
    // No value means the file is not created, which differs from an empty string, where the file
    // exists with no content.
    std::optional<std::string> main;
    std::optional<std::string> backup;
    int coins;
    int magnets;
    int unlockedLevels;
    int bestBeatenLevel;
    bool soundOn;
    // The complete list in order, main file before backup. An empty or missing file adds nothing
    // to it.
    std::vector<std::string> warnings;
  } rows[] = {
      {"empty object reads as zeros, then migrated", "{}", std::nullopt, 0, 0, 1, 0, false, {}},
      {"negative balances become zero",
       "{\"coins\":-5,\"magnets\":-1,\"unlockedLevels\":-3,\"bestBeatenLevel\":-7}",
       std::nullopt,
       0,
       0,
       1,
       -7,
       false,
       {}},
      {"unknown members ignored",
       "{\"coins\":3,\"future\":{\"x\":[1]},\"version\":9}",
       std::nullopt,
       3,
       0,
       1,
       0,
       false,
       {}},
      {"corrupt main, good backup",
       "{\"coins\":1",
       good,
       77,
       0,
       4,
       2,
       true,
       {"[Save] parse failed: [json.exception.parse_error.101] parse error at line 1, column 11: syntax error while "
        "parsing object - unexpected end of input; expected '}'"}},
      {"wrong kind in main, good backup",
       "{\"coins\":\"many\"}",
       good,
       77,
       0,
       4,
       2,
       true,
       {"[Save] parse failed: member \"coins\": expected an integer"}},
      {"empty main is skipped silently", "", good, 77, 0, 4, 2, true, {}},
      {"missing main, good backup", std::nullopt, good, 77, 0, 4, 2, true, {}},
      {"both unreadable give a new record",
       "[]",
       "nonsense",
       0,
       0,
       1,
       -1,
       true,
       {"[Save] parse failed: expected a JSON object",
        "[Save] parse failed: [json.exception.parse_error.101] parse error at line 1, column 2: syntax error while "
        "parsing value - invalid literal; last read: 'no'",
        "[Save] kept the unreadable " + SaveManager::PathMain().string() + " as " +
            SaveManager::PathCorrupt().string()}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row starts like a fresh process: no record in memory, no earlier warnings and an empty
    // folder.
    SaveManager::Reset();
    log().Clear();
    std::filesystem::remove_all(Folder());
    std::filesystem::create_directories(Folder());
    if (row.main) WriteText(SaveManager::PathMain(), *row.main);
    if (row.backup) WriteText(SaveManager::PathBackup(), *row.backup);
    // If it were read, its 77 coins would appear in the rows that expect 0 or 3.
    WriteText(SaveManager::PathTemp(), good);  // never read

    SaveManager::Load();
    const SaveData& data = *SaveManager::Data();
    EXPECT_EQ(data.version, 1);
    EXPECT_EQ(data.coins, row.coins);
    EXPECT_EQ(data.magnets, row.magnets);
    EXPECT_EQ(data.unlockedLevels, row.unlockedLevels);
    EXPECT_EQ(data.bestBeatenLevel, row.bestBeatenLevel);
    EXPECT_EQ(data.soundOn, row.soundOn);
    EXPECT_EQ(Warnings(), row.warnings);
    // This holds for the last row too: the unreadable text is kept under a second name while the
    // main file stays where it is.
    EXPECT_EQ(ReadText(SaveManager::PathMain()), row.main) << "loading never writes";
  }
}

TEST_F(SaveManagerTest, SavesFromBeforeUndoShuffleAndTheGuideReadNoneAndNegativeCountsBecomeZero) {
  const auto old = SaveManager::FromJson("{\"version\":1,\"coins\":12,\"magnets\":3,\"soundOn\":true}");
  // FromJson returns an optional, so the test stops here rather than dereference an empty one.
  ASSERT_TRUE(old);
  EXPECT_EQ(old->magnets, 3);
  EXPECT_EQ(old->undos, 0);
  EXPECT_EQ(old->shuffles, 0);
  EXPECT_FALSE(old->firstLevelGuideShown) << "an older save has not seen the first level's guide";
  const auto negative = SaveManager::FromJson("{\"undos\":-4,\"shuffles\":-1}");
  ASSERT_TRUE(negative);
  EXPECT_EQ(negative->undos, 0);
  EXPECT_EQ(negative->shuffles, 0);
}

TEST_F(SaveManagerTest, UnreadableMainFileIsReportedAndTheBackupUsed) {
  std::filesystem::create_directories(SaveManager::PathMain());  // exists, but cannot be read as a file
  WriteText(SaveManager::PathBackup(), "{\"magnets\":4}");
  SaveManager::Load();
  EXPECT_EQ(SaveManager::Data()->magnets, 4);
  // A folder can be opened for reading but not read, hence "cannot read" here, whereas opening one
  // for writing already fails.
  EXPECT_EQ(Warnings(), std::vector<std::string>{"[Save] read failed " + SaveManager::PathMain().string() +
                                                 ": cannot read: Is a directory"});
}

TEST_F(SaveManagerTest, AnUnreadableSaveWithNoBackupIsKeptAsideOnceAndNeverOverwritten) {
  WriteText(SaveManager::PathMain(), "{\"coins\":12,");
  SaveManager::Load();
  // Neither file gave a record, so play starts from a new one and the 12 coins survive only in the
  // text kept aside.
  EXPECT_EQ(SaveManager::Data()->coins, 0);
  // Two saves replace both the main file and the backup; the unreadable text survives beside them.
  ASSERT_TRUE(SaveManager::Save("first"));
  ASSERT_TRUE(SaveManager::Save("second"));
  EXPECT_EQ(ReadText(SaveManager::PathCorrupt()), "{\"coins\":12,");
  // The record did not change between the two saves and the fixture's clock stands still, so both
  // files hold the same text.
  EXPECT_EQ(ReadText(SaveManager::PathMain()), ReadText(SaveManager::PathBackup()));

  // A later unreadable file does not replace the one kept first.
  WriteText(SaveManager::PathMain(), "later garbage");
  // An empty backup gives no record, so the later garbage would qualify to be kept aside if that
  // name were not already taken.
  WriteText(SaveManager::PathBackup(), "");
  SaveManager::Reset();
  SaveManager::Load();
  EXPECT_EQ(ReadText(SaveManager::PathCorrupt()), "{\"coins\":12,");
  // A readable backup leaves nothing to keep aside.
  std::filesystem::remove(SaveManager::PathCorrupt());
  WriteText(SaveManager::PathBackup(), "{\"coins\":3}");
  SaveManager::Reset();
  SaveManager::Load();
  EXPECT_EQ(SaveManager::Data()->coins, 3);
  // With a readable backup the player's record is recovered, so the garbage still in the main file
  // is not copied.
  EXPECT_FALSE(std::filesystem::exists(SaveManager::PathCorrupt()));
}

TEST_F(SaveManagerTest, ABackupPathThatIsAFolderDoesNotBlockSaving) {
  // The entry inside keeps the folder from being replaced by a rename or removed as an empty
  // directory.
  std::filesystem::create_directories(SaveManager::PathBackup() / "inside");
  SaveManager::Load();
  ASSERT_TRUE(SaveManager::Save("first"));
  SaveManager::Data()->coins = 5;
  ASSERT_TRUE(SaveManager::Save("second"));
  SaveManager::Data()->coins = 6;
  ASSERT_TRUE(SaveManager::Save("third"));
  EXPECT_TRUE(log().Lines(engine::LogLevel::Error).empty());
  // Three saves give a single warning about the missing backup, so the log is not filled by
  // repeating it at every save. The first line comes from Load.
  EXPECT_EQ(Warnings(),
            (std::vector<std::string>{
                "[Save] read failed " + SaveManager::PathBackup().string() + ": cannot read: Is a directory",
                "[Save] " + SaveManager::PathBackup().string() + " is not a file; saving without a backup"}));
  EXPECT_TRUE(std::filesystem::exists(SaveManager::PathBackup() / "inside")) << "the folder is not ours to remove";
  SaveManager::Reset();
  SaveManager::Load();
  EXPECT_EQ(SaveManager::Data()->coins, 6);
}

TEST_F(SaveManagerTest, ParseWarningsShowInvalidBytesAsEscapes) {
  // The byte 0xFF cannot occur in UTF-8 and 0x01 is a control character, so neither may reach the
  // log as it is.
  EXPECT_FALSE(SaveManager::FromJson("{\"coins\":\xFF\x01}"));
  ASSERT_EQ(Warnings().size(), 1u);
  const std::string warning = Warnings()[0];
  EXPECT_NE(warning.find("\\xFF"), std::string::npos) << warning;
  // The range test rejects 0xFF whether char is signed, where it is -1, or unsigned, where it is
  // 255.
  for (const char c : warning) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << warning;
}

TEST_F(SaveManagerTest, FromJsonGivesNothingForEmptyOrUnreadableText) {
  EXPECT_FALSE(SaveManager::FromJson(""));
  // Empty text is treated as no save at all, so it is refused without a warning.
  EXPECT_TRUE(Warnings().empty());
  // One more than the largest 32-bit integer; it must be refused, not wrapped to a negative
  // balance.
  EXPECT_FALSE(SaveManager::FromJson("{\"coins\":2147483648}"));
  EXPECT_EQ(Warnings(),
            std::vector<std::string>{"[Save] parse failed: member \"coins\": expected an integer in range"});
  const auto data = SaveManager::FromJson("{\"coins\":5,\"version\":0}");
  ASSERT_TRUE(data);
  EXPECT_EQ(data->coins, 5);
  // The version in the text is not kept: 0 is raised to the current 1.
  EXPECT_EQ(data->version, 1);
}

TEST_F(SaveManagerTest, SaveKeepsTheNewestTransactionKeys) {
  SaveManager::Load();
  // One key more than the limit of 500, so exactly the oldest, key0, has to go.
  for (int i = 0; i < 501; ++i) SaveManager::Data()->grantedTransactions.push_back("key" + std::to_string(i));
  ASSERT_TRUE(SaveManager::Save("purchase"));
  // Read after Save, which trims the list in memory as well as in the file. Dropping from the
  // front keeps the newest keys, the ones most recently granted.
  const auto& keys = SaveManager::Data()->grantedTransactions;
  ASSERT_EQ(keys.size(), 500u);
  EXPECT_EQ(keys.front(), "key1");
  EXPECT_EQ(keys.back(), "key500");
  EXPECT_EQ(SaveManager::FromJson(*ReadText(SaveManager::PathMain()))->grantedTransactions, keys);
}

TEST_F(SaveManagerTest, TransactionKeys) {
  EXPECT_FALSE(SaveManager::IsTransactionGranted("a")) << "before Load";
  // There is no record to mark yet, so this must pass without effect or crash.
  SaveManager::MarkTransactionGranted("a");
  SaveManager::Load();
  SaveManager::MarkTransactionGranted("a");
  SaveManager::MarkTransactionGranted("");
  SaveManager::MarkTransactionGranted("b");
  SaveManager::MarkTransactionGranted("a");
  // Repeated and empty keys are not added, and the order of first marking stays, which the
  // trimming in Save depends on.
  EXPECT_EQ(SaveManager::Data()->grantedTransactions, (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(SaveManager::IsTransactionGranted("a"));
  // Keys are compared with case, so "A" and "a" are different transactions.
  EXPECT_FALSE(SaveManager::IsTransactionGranted("A"));
  EXPECT_FALSE(SaveManager::IsTransactionGranted(""));
  EXPECT_FALSE(std::filesystem::exists(SaveManager::PathMain())) << "marking does not save";
}

TEST_F(SaveManagerTest, ResetLocalKeepsOnlyThePendingLists) {
  SaveManager::Load();
  SaveData& data = *SaveManager::Data();
  data.coins = 500;
  data.unlockedLevels = 7;
  data.bestBeatenLevel = 5;
  data.soundOn = false;
  data.grantedTransactions = {"k"};
  data.pendingPurchases = {{"p1", "acc", "pack-1", {{1, 100}}, 1}, {"p2", "acc", "pack-2", {}, 2}};
  data.pendingRedeems = {{"r1", "acc", "[]", 3}};
  // Copies, because ResetLocal replaces the record that data refers to.
  const auto purchases = data.pendingPurchases;
  const auto redeems = data.pendingRedeems;
  // Drops the Replaced sent by Load, so only what ResetLocal sends is compared.
  events.clear();

  SaveManager::ResetLocal();
  SaveData expected;
  // ResetLocal saves the new record, and saving stamps the time, so a plain default would not
  // match.
  expected.updatedAtUnixMs = kSaveTime;
  expected.pendingPurchases = purchases;
  expected.pendingRedeems = redeems;
  EXPECT_EQ(*SaveManager::Data(), expected);
  // The save comes first, so the file already holds the new record when listeners hear that it was
  // replaced.
  EXPECT_EQ(events, (std::vector<std::string>{"Saved(logout_reset)", "Replaced"}));
  EXPECT_EQ(SaveManager::FromJson(*ReadText(SaveManager::PathMain())), expected);
}

TEST_F(SaveManagerTest, ReplaceAllMigratesSavesAndAnnounces) {
  SaveManager::Load();
  events.clear();
  SaveData incoming;
  // Below the current version, with a balance and a level count out of range, so the checks that
  // follow show the same repairs as for a loaded file.
  incoming.version = 0;
  incoming.coins = -3;
  incoming.unlockedLevels = 0;
  incoming.magnets = 2;
  SaveManager::ReplaceAll(incoming, "cloud_apply");
  EXPECT_EQ(SaveManager::Data()->coins, 0);
  EXPECT_EQ(SaveManager::Data()->unlockedLevels, 1);
  EXPECT_EQ(SaveManager::Data()->magnets, 2);
  EXPECT_EQ(SaveManager::Data()->version, 1);
  EXPECT_EQ(events, (std::vector<std::string>{"Saved(cloud_apply)", "Replaced"}));
}

// Without a record there is nothing to write: Save returns false and ToJson gives empty text, with
// no log entry, notification or file.
TEST_F(SaveManagerTest, SaveBeforeLoadFailsQuietly) {
  EXPECT_FALSE(SaveManager::Save("x"));
  EXPECT_EQ(SaveManager::ToJson(), "");
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(log().Entries().empty());
  EXPECT_TRUE(std::filesystem::is_empty(Folder()));
}

TEST_F(SaveManagerTest, FailedWriteKeepsTheOldFileAndTheChangesInMemory) {
  SaveManager::Load();
  ASSERT_TRUE(SaveManager::Save("first"));
  events.clear();
  std::filesystem::create_directories(SaveManager::PathTemp());  // the temporary file cannot be made
  SaveManager::Data()->coins = 9;
  // A later time than the first save, so the last check can tell whether the failed save had
  // already stamped the record.
  engine::WallClock::Set([] { return kSaveTime + 5; });

  EXPECT_FALSE(SaveManager::Save("second"));
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(log().Lines(engine::LogLevel::Error),
            std::vector<std::string>{"[Save] write failed: cannot open " + SaveManager::PathTemp().string() +
                                     ": Is a directory"});
  // The write fails before the rename, so the main file still holds the first save. The 9 coins
  // stay in memory for the next attempt.
  EXPECT_EQ(ReadText(SaveManager::PathMain()), kNewRecordText);
  EXPECT_EQ(SaveManager::Data()->coins, 9);
  EXPECT_EQ(SaveManager::Data()->updatedAtUnixMs, kSaveTime + 5);
}

TEST_F(SaveManagerTest, HasProgress) {
  const struct {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*change)(SaveData&);
    bool expected;
  } rows[] = {
      {"new record", [](SaveData&) {}, false},
      {"coins", [](SaveData& d) { d.coins = 1; }, true},
      {"magnets", [](SaveData& d) { d.magnets = 1; }, true},
      {"undos", [](SaveData& d) { d.undos = 1; }, true},
      {"shuffles", [](SaveData& d) { d.shuffles = 1; }, true},
      {"unlocked", [](SaveData& d) { d.unlockedLevels = 2; }, true},
      {"beaten", [](SaveData& d) { d.bestBeatenLevel = 0; }, true},
      {"granted key", [](SaveData& d) { d.grantedTransactions = {"k"}; }, true},
      {"pending purchase", [](SaveData& d) { d.pendingPurchases.emplace_back(); }, true},
      {"pending redeem", [](SaveData& d) { d.pendingRedeems.emplace_back(); }, true},
      {"sound off only", [](SaveData& d) { d.soundOn = false; }, false},
  };
  // Every row changes one member of a fresh record, so each is judged alone. Beating level 0
  // counts because a new record starts at -1, while turning the sound off is a setting and not
  // progress.
  for (const auto& row : rows) {
    SaveData data;
    row.change(data);
    EXPECT_EQ(data.HasProgress(), row.expected) << row.name;
  }
}

}  // namespace
}  // namespace quarvel
