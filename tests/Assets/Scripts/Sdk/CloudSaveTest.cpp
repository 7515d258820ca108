/*
 * Exercises the round trip between the local save record and its cloud copy. Snapshots are built
 * from the record held by SaveManager, wrapped with a schema number, and applied back over that
 * record through the same checks that MigrateSnapshot and HasPersistableData run. The later tests
 * go the other way: a local save carries a reason, and CloudSave turns it into a bridge call,
 * remembers it or drops it depending on how far the SDK has started. SaveManager's record is
 * shared state, so tests replace it first where its starting content matters.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Json/FormatError.h"
#include "Meta/SaveManager.h"
#include "Sdk/CloudSave.h"
#include "SdkServicesFixture.h"
#include "core/FileIo.h"

namespace quarvel::testing {
namespace {

class CloudSaveTest : public SdkServicesFixture {
 protected:
  CloudSaveTest() { CloudSave::Install(); }

  // Builds the envelope by plain joining, without CloudSave's own code, so results can be compared
  // with it character for character.
  static std::string Envelope(const SaveData& save) {
    return "{\"schemaVersion\":1,\"save\":" + SaveManager::ToJson(save) + "}";
  }
  // Takes a plain function pointer, so only lambdas without captures fit. An empty result means
  // nothing was thrown; an exception that is not a FormatError passes through and fails the test.
  static std::string FailureOf(void (*call)(const std::string&), const std::string& json) {
    try {
      call(json);
    } catch (const FormatError& e) {
      return e.what();
    }
    return "";
  }
};

TEST_F(CloudSaveTest, SnapshotOfANewRecordIsTheSaveJsonInTheEnvelope) {
  SaveManager::ReplaceAll(SaveData{}, "test");
  const std::string snapshot = CloudSave::BuildSnapshot();
  // rfind limited to position 0 is a starts-with check: it gives 0 on a match and npos otherwise.
  EXPECT_EQ(snapshot.rfind("{\"schemaVersion\":1,\"save\":{\"version\":1,", 0), 0u) << snapshot;
  EXPECT_TRUE(snapshot.ends_with("\"soundOn\":true,\"undos\":0,\"shuffles\":0,\"firstLevelGuideShown\":false}}"))
      << snapshot;
  // Building twice must give the same text, so a snapshot carries nothing that changes from one
  // build to the next.
  EXPECT_EQ(snapshot, CloudSave::BuildSnapshot());
}

TEST_F(CloudSaveTest, TheSnapshotCarriesUndosAndShufflesAndAnOlderOneReadsNone) {
  SaveData local;
  local.undos = 3;
  local.shuffles = 2;
  SaveManager::ReplaceAll(local, "test");
  const std::string snapshot = CloudSave::BuildSnapshot();
  EXPECT_NE(snapshot.find("\"undos\":3,\"shuffles\":2"), std::string::npos) << snapshot;
  // A single shuffle with no other member is already worth keeping in the cloud.
  EXPECT_TRUE(CloudSave::HasPersistableData("{\"schemaVersion\":1,\"save\":{\"shuffles\":1}}"));

  SaveManager::ReplaceAll(SaveData{}, "test");
  CloudSave::ApplySnapshot(snapshot);
  EXPECT_EQ(SaveManager::Data()->undos, 3);
  EXPECT_EQ(SaveManager::Data()->shuffles, 2);
  // A member absent from the snapshot is read as its default and does not keep the local value:
  // undos goes from 3 to 0 here although the record held 3 just before.
  CloudSave::ApplySnapshot("{\"schemaVersion\":1,\"save\":{\"coins\":5,\"magnets\":1}}");
  EXPECT_EQ(SaveManager::Data()->undos, 0);
  EXPECT_EQ(SaveManager::Data()->shuffles, 0);
  EXPECT_EQ(SaveManager::Data()->magnets, 1);
}

TEST_F(CloudSaveTest, EnvelopesAreCheckedWithTheirMessages) {
  SaveData oneCoin;
  oneCoin.coins = 1;
  const struct {
    const char* name;
    std::string json;
    std::string migrateError;         // "" when MigrateSnapshot returns the text unchanged
    std::optional<bool> persistable;  // HasPersistableData, when it does not fail
  } cases[] = {
      {"new record", Envelope(SaveData{}), "", false},
      {"one coin", Envelope(oneCoin), "", true},
      {"other members ignored", "{\"x\":[1],\"schemaVersion\":1,\"save\":{\"coins\":3}}", "", true},
      {"schema 2", "{\"schemaVersion\":2,\"save\":{}}", "unsupported cloud schemaVersion 2", std::nullopt},
      {"no schema", "{\"save\":{}}", "cloud snapshot has no schemaVersion", std::nullopt},
      {"schema as text", "{\"schemaVersion\":\"1\",\"save\":{}}", "cloud snapshot has no schemaVersion", std::nullopt},
      {"no save", "{\"schemaVersion\":1}", "cloud snapshot has no save object", std::nullopt},
      {"save as list", "{\"schemaVersion\":1,\"save\":[]}", "cloud snapshot has no save object", std::nullopt},
      {"save unreadable", "{\"schemaVersion\":1,\"save\":{\"coins\":\"many\"}}", "cloud snapshot could not be read",
       std::nullopt},
      {"list", "[]", "cloud snapshot is not a JSON object", std::nullopt},
      {"empty text", "", "unexpected end", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // An accepted envelope must come back unchanged. A refused one must give the same message from
    // all three entry points, so a caller can meet the error at whichever it calls first.
    if (c.migrateError.empty()) {
      EXPECT_EQ(CloudSave::MigrateSnapshot(c.json), c.json);
      EXPECT_EQ(CloudSave::HasPersistableData(c.json), *c.persistable);
    } else {
      // The lambda drops the return value, which makes it fit FailureOf's void signature.
      EXPECT_EQ(FailureOf([](const std::string& j) { CloudSave::MigrateSnapshot(j); }, c.json), c.migrateError);
      EXPECT_EQ(FailureOf([](const std::string& j) { CloudSave::HasPersistableData(j); }, c.json), c.migrateError);
      EXPECT_EQ(FailureOf([](const std::string& j) { CloudSave::ApplySnapshot(j); }, c.json), c.migrateError);
    }
  }
}

TEST_F(CloudSaveTest, AnEmptyEnvelopeMigratesToANewRecord) {
  SaveData fresh;
  // Pins the expected time stamp to zero: migrating "{}" must yield a record that was never
  // stamped, not one dated to the moment of migration.
  fresh.updatedAtUnixMs = 0;
  EXPECT_EQ(CloudSave::MigrateSnapshot("{}"), Envelope(fresh));
  EXPECT_FALSE(CloudSave::HasPersistableData("{}"));
}

TEST_F(CloudSaveTest, ApplyingKeepsLocalPendingPurchasesAndRedeemsAndDoesNotEchoToTheCloud) {
  SignIn();
  SaveData local = *SaveManager::Data();
  local.coins = 20;
  // The id "both" is on both sides with different times, 6 here and 1 in the cloud, so the merged
  // entry shows which side it came from.
  local.pendingPurchases = {{"local-1", "u1", "coins_s", {}, 5}, {"both", "u1", "coins_m", {}, 6}};
  local.pendingRedeems = {{"tk-local", "u1", "{}", 7}};
  SaveManager::ReplaceAll(local, "test");
  SaveData cloud;
  cloud.coins = 500;
  cloud.pendingPurchases = {{"both", "u1", "coins_m", {}, 1}};
  // Signing in and replacing the record may already have reached the cloud calls, so the check
  // below compares against this count and not against zero.
  const int cloudCallsBefore = CountCalls("saveCloudNow(") + CountCalls("markCloudDirty(");
  std::vector<std::string> saves;
  // Added after the local record is in place, so the list holds only the saves that applying the
  // snapshot makes.
  SaveManager::Saved().Add(engine::Event<const std::string&>::Handler::Lambda(
      [&saves](const std::string& reason) { saves.push_back(reason); }));

  const std::string json = Envelope(cloud);
  CloudSave::ApplySnapshot(json);

  const SaveData& now = *SaveManager::Data();
  EXPECT_EQ(now.coins, 500);
  ASSERT_EQ(now.pendingPurchases.size(), 2u);
  EXPECT_EQ(now.pendingPurchases[0].clientPurchaseId, "both");
  EXPECT_EQ(now.pendingPurchases[0].createdAtUnixMs, 1) << "the cloud's entry comes first and wins";
  EXPECT_EQ(now.pendingPurchases[1].clientPurchaseId, "local-1");
  ASSERT_EQ(now.pendingRedeems.size(), 1u);
  // Applying writes the record once under its own reason. That save must not go back up to the
  // cloud, which the unchanged call count then shows.
  EXPECT_EQ(saves, std::vector<std::string>{"cloud_apply"});
  EXPECT_EQ(CountCalls("saveCloudNow(") + CountCalls("markCloudDirty("), cloudCallsBefore);
  EXPECT_FALSE(CloudSave::Applying());
  EXPECT_TRUE(log().Contains(engine::LogLevel::Info, "[Cloud] snapshot applied, bytes=" + std::to_string(json.size())));
}

TEST_F(CloudSaveTest, AnInvalidSnapshotLeavesTheLocalRecordAndFileUntouched) {
  Inventory::Add(1, 20, "test");
  const std::string before = SaveManager::ToJson();
  EXPECT_THROW(CloudSave::ApplySnapshot("{\"schemaVersion\":1,\"save\":{\"coins\":\"x\"}}"), FormatError);
  // The bad coins value must be found before the record is touched, so the whole record is
  // compared and not just its coins.
  EXPECT_EQ(SaveManager::ToJson(), before);
  // Reads the main file itself: the 20 coins added earlier were saved there and must outlive the
  // refused snapshot.
  EXPECT_EQ(SaveManager::FromJson(engine::FileIo::ReadAll(SaveManager::PathMain()))->coins, 20);
}

TEST_F(CloudSaveTest, SignedInSavesAskNowOrLaterByReason) {
  SignIn();
  SaveManager::Save("level_win");
  SaveManager::Save("booster_use");
  // The reason picks the route: a won level uploads at once, while using a booster only marks the
  // cloud copy as out of date.
  EXPECT_EQ(CountCalls("saveCloudNow(\"level_win\")"), 1);
  EXPECT_EQ(CountCalls("markCloudDirty(\"booster_use\")"), 1);
}

TEST_F(CloudSaveTest, WhileStartingOneReasonIsRememberedAndSentOnceWhenReady) {
  BootUntilBootstrapCalled();
  ASSERT_TRUE(SdkBootstrap::IsStarting());
  SaveManager::Save("booster_use");
  EXPECT_EQ(CloudSave::PendingReason(), "booster_use");
  SaveManager::Save("continue");
  EXPECT_EQ(CloudSave::PendingReason(), "booster_use") << "a deferred reason never replaces one";
  // An urgent reason does replace a deferred one, and the deferred one after it cannot push it
  // out. Of the four saves, booster_use, continue, purchase, booster_use, only purchase is left to
  // send.
  SaveManager::Save("purchase");
  SaveManager::Save("booster_use");
  EXPECT_EQ(CloudSave::PendingReason(), "purchase");
  EXPECT_FALSE(HasCall("saveCloudNow(") || HasCall("markCloudDirty("));

  // Ready sends the remembered reason by its own route, here the immediate one, and clears it so
  // that it cannot be sent twice.
  Emit("BootstrapReady", "{\"userId\":\"u1\"}");
  EXPECT_EQ(CountCalls("saveCloudNow(\"purchase\")"), 1);
  EXPECT_FALSE(CloudSave::PendingReason());
}

TEST_F(CloudSaveTest, SavesWithoutAStartingOrReadySdkAreDropped) {
  // Setting up the facade alone leaves the SDK neither starting nor ready, so there is no later
  // moment at which a remembered reason could be sent.
  InitializeFacade();
  SaveManager::Save("level_win");
  EXPECT_FALSE(CloudSave::PendingReason());
  EXPECT_FALSE(HasCall("saveCloudNow("));
}

}  // namespace
}  // namespace quarvel::testing
