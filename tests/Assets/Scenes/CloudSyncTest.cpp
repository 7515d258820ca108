// The cloud copy against the local save across restarts and log-outs, on the local native side
// with its real worker threads: whichever side has the newer progress wins, and a record without
// progress never goes over a cloud copy that has some.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>

#include "LocalNativeGameFixture.h"
#include "Meta/Inventory.h"
#include "Meta/ItemIds.h"
#include "Meta/SaveManager.h"
#include "NativeSdk/WorkerThread.h"
#include "Runtime/TrelvoSdkEngine.h"
#include "Sdk/SdkBootstrap.h"

namespace quarvel::testing {
namespace {

class CloudSyncTest : public LocalNativeGameFixture {
 protected:
  // Coins granted the way a win grants them, with its immediate upload landed.
  void EarnAndUpload(int coins) {
    log().Clear();
    Inventory::Add(ItemIds::Coin, coins, "level_win");
    ASSERT_TRUE(StepUntil([this] { return Logged("[TrelvoSDK-local] cloud snapshot uploaded (level_win,"); }));
    ASSERT_EQ(CloudRecord()->coins, Inventory::Get(ItemIds::Coin));
  }
};

// Killed after a win was saved and before its upload landed: the local save is the newer one.
TEST_F(CloudSyncTest, ALocalSaveTheCloudNeverGotIsUploadedNotOverwritten) {
  StartGame();
  ASSERT_NO_FATAL_FAILURE(EarnAndUpload(30));
  StopGame();
  // What the kill leaves: the next win on the disk, no upload, no mark.
  StartServices();
  SaveManager::Data()->coins = 60;
  SaveManager::Data()->bestBeatenLevel = 1;
  ASSERT_TRUE(SaveManager::Save("level_win"));

  RestartProcess(false);
  StartGame();
  ASSERT_TRUE(StepUntil([this] { return Logged("[TrelvoSDK-local] cloud snapshot uploaded (bootstrap,"); }));
  EXPECT_EQ(Inventory::Get(ItemIds::Coin), 60);
  EXPECT_EQ(SaveManager::Data()->bestBeatenLevel, 1);
  EXPECT_EQ(CloudRecord()->coins, 60);
  EXPECT_EQ(CloudRecord()->bestBeatenLevel, 1);
}

// Both local files unreadable with a change marked for the cloud: the fresh record that replaced
// them is not uploaded; the cloud copy comes back.
TEST_F(CloudSyncTest, AFreshRecordAfterUnreadableSavesRestoresTheCloudCopy) {
  StartGame();
  ASSERT_NO_FATAL_FAILURE(EarnAndUpload(120));
  StopGame();
  Server().SetCloudDirty("player-1", true);
  for (const auto& path : {SaveManager::PathMain(), SaveManager::PathBackup()}) std::ofstream(path) << "{broken";

  RestartProcess(false);
  StartGame();
  EXPECT_EQ(Inventory::Get(ItemIds::Coin), 120);
  EXPECT_EQ(CloudRecord()->coins, 120);
}

// A deferred change, then a log-out before its upload: it goes up at the log-out, and signing the
// same account in again brings it back instead of uploading the empty log-out record.
TEST_F(CloudSyncTest, ALogOutUploadsWhatTheCloudLacksAndTheNextSignInRestoresIt) {
  // Deferred uploads wait longer than the test does.
  std::string config = LocalNativeConfig;
  config.replace(config.find("\"deferredUploadMs\": 10"), 22, "\"deferredUploadMs\": 600000");
  std::ofstream(folder.Path() / "StreamingAssets/config/trelvosdk_direct_config.json") << config;
  StartGame();
  ASSERT_NO_FATAL_FAILURE(EarnAndUpload(450));
  ASSERT_TRUE(Inventory::TryExchange(ItemIds::Coin, 50, ItemIds::Magnet, 1, "shop_magnet"));

  ASSERT_TRUE(LogOutAndSignInAgain());
  driver.Frames(10);
  EXPECT_EQ(Inventory::Get(ItemIds::Coin), 400);
  EXPECT_EQ(Inventory::Get(ItemIds::Magnet), 1);
  EXPECT_EQ(CloudRecord()->coins, 400);
  EXPECT_EQ(CloudRecord()->magnets, 1);
}

// What a log-out leaves on the device: a new record that keeps a pending purchase (which counts as
// data), no sync point, and a dirty mark that a late task of the signed-out session may still set.
// The next sign-in restores the account's copy rather than uploading that record over it.
TEST_F(CloudSyncTest, ALogOutRecordNeverGoesOverTheAccountsCopyWhateverMarksAreLeft) {
  StartGame();
  ASSERT_NO_FATAL_FAILURE(EarnAndUpload(450));
  StopGame();
  StartServices();
  SaveManager::Data()->pendingPurchases.push_back(PendingPurchase{"c-1", "player-1", "coins_500", {}, 1});
  SaveManager::ResetLocal();
  Server().ForgetLastSync("player-1");
  Server().SetCloudDirty("player-1", true);

  RestartProcess(false);
  StartGame();
  EXPECT_EQ(Inventory::Get(ItemIds::Coin), 450);
  EXPECT_EQ(SaveManager::Data()->pendingPurchases.size(), 1u);
  EXPECT_EQ(CloudRecord()->coins, 450);
}

// Quit right after a win: the upload the win asked for is done while the main loop still runs,
// and every native thread ends at once, however the upload and the quit interleave (a hand-over
// waiting for frames that never come used to hold the process for ten seconds).
TEST_F(CloudSyncTest, AQuitRightAfterAWinUploadsItAndEndsEveryNativeThread) {
  StartGame();
  log().Clear();
  Inventory::Add(ItemIds::Coin, 30, "level_win");
  // As the game's exit does: the quit calls while the loop still runs, then no more frames.
  runtime().DeliverQuit();
  TrelvoSDK::TrelvoSdkEngine::ResetForColdStart();
  EXPECT_TRUE(nativesdk::WorkerThread::WaitForAll(std::chrono::seconds(5))) << "a native thread is still waiting";
  EXPECT_EQ(CloudRecord()->coins, 30);
  EXPECT_TRUE(log().Lines(engine::LogLevel::Warning).empty()) << log().Lines(engine::LogLevel::Warning).front();
}

// A win saves once and uploads once.
TEST_F(CloudSyncTest, AWinMakesOneUpload) {
  StartGame();
  log().Clear();
  SaveManager::Save("level_win");
  SaveManager::Save("level_win");  // a second save in the same frame rides on the same upload
  ASSERT_TRUE(StepUntil([this] { return Logged("[TrelvoSDK-local] cloud snapshot uploaded (level_win,"); }));
  driver.Frames(20);
  int uploads = 0;
  for (const auto& entry : log().Entries())
    uploads += entry.text.starts_with("[TrelvoSDK-local] cloud snapshot uploaded") ? 1 : 0;
  EXPECT_EQ(uploads, 1);
}

}  // namespace
}  // namespace quarvel::testing
