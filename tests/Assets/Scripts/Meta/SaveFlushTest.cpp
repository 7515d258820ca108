// Saves with their flushes on DiskSync's worker, as the game runs them: a save is in the main file
// at once, the backup only ever names a flushed file, and nothing is acknowledged to the payment
// side before the save that holds it is flushed. A DiskGate holds the worker to look inside the
// window between a save and its flush.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../GameServicesFixture.h"
#include "../Store/FakePurchaseBackend.h"
#include "DiskGate.h"
#include "Meta/Inventory.h"
#include "Meta/ItemIds.h"
#include "Meta/SaveFileSync.h"
#include "Meta/SaveManager.h"
#include "PlayerDataFixture.h"
#include "Store/PurchaseService.h"
#include "core/DiskSync.h"

namespace quarvel::testing {
namespace {

using Finished = FakePurchaseBackend::Finished;

const StoreCatalog::Product kPack{"coins_300", "2.99", {{ItemIds::Coin, 300}}};

class SaveFlushTest : public GameServicesFixture {
 protected:
  SaveFlushTest() { PurchaseService::SetBackend(backend); }

  static int CoinsIn(const std::filesystem::path& file) {
    const auto text = ReadText(file);
    const auto data = text ? SaveManager::FromJson(*text) : std::nullopt;
    return data ? data->coins : -1;
  }

  static void SaveCoins(int coins) {
    SaveManager::Data()->coins = coins;
    ASSERT_TRUE(SaveManager::Save("test"));
  }

  // A verified pack whose snapshot is saved and flushed; returns its client id.
  std::string StartedPurchase() {
    PurchaseService::Buy(kPack);
    engine::DiskSync::Flush();
    return backend->started.at(0).clientPurchaseId;
  }

  DiskWorker worker;
  std::shared_ptr<FakePurchaseBackend> backend = std::make_shared<FakePurchaseBackend>();
};

TEST_F(SaveFlushTest, ASaveIsInTheMainFileAtOnceAndTheBackupOnlyEverNamesAFlushedFile) {
  SaveCoins(1);
  engine::DiskSync::Flush();
  {
    DiskGate gate;
    SaveCoins(2);
    EXPECT_EQ(CoinsIn(SaveManager::PathMain()), 2) << "a save that returned true survives a kill at once";
    EXPECT_EQ(CoinsIn(SaveManager::PathBackup()), 1) << "the flushed main file became the backup";
    SaveCoins(3);
    EXPECT_EQ(CoinsIn(SaveManager::PathMain()), 3);
    EXPECT_EQ(CoinsIn(SaveManager::PathBackup()), 1) << "an unflushed main file never becomes the backup";
  }
  // One flush covered both saves in flight.
  SaveCoins(4);
  EXPECT_EQ(CoinsIn(SaveManager::PathBackup()), 3);
  EXPECT_FALSE(std::filesystem::exists(SaveManager::PathTemp()));
}

TEST_F(SaveFlushTest, APurchaseIsFinishedAsConsumedOnlyOnceItsGrantIsFlushed) {
  const std::string id = StartedPurchase();
  {
    DiskGate gate;
    ASSERT_TRUE(PurchaseService::OnVerified(id, "tx-1", "coins_300", ""));
    const auto onDisk = SaveManager::FromJson(*ReadText(SaveManager::PathMain()));
    EXPECT_EQ(onDisk->coins, 300) << "the grant is in the main file at once";
    EXPECT_EQ(onDisk->grantedTransactions, std::vector<std::string>{"tx-1"});
    // An order kept for recovery tells the payment side nothing is kept: no wait.
    EXPECT_FALSE(PurchaseService::OnVerified("unknown", "tx-2", "coins_300", ""));
    engine::DiskSync::DeliverFinished();
    EXPECT_EQ(backend->finished, (std::vector<Finished>{{"tx-2", false}})) << "consumed before its flush";
  }
  EXPECT_EQ(backend->finished.size(), 1u) << "answered on the main thread only";
  engine::DiskSync::DeliverFinished();
  EXPECT_EQ(backend->finished, (std::vector<Finished>{{"tx-2", false}, {"tx-1", true}}));
}

TEST_F(SaveFlushTest, AnOrderDeliveredAgainWhileTheSaveFilesFlushFailsIsKeptForRecovery) {
  const std::string id = StartedPurchase();
  ASSERT_TRUE(PurchaseService::OnVerified(id, "tx-1", "coins_300", ""));
  engine::DiskSync::Flush();
  ASSERT_EQ(backend->finished, (std::vector<Finished>{{"tx-1", true}}));

  engine::DiskSync::Queue([] { return false; }, std::string(SaveFileSync::Key));
  EXPECT_TRUE(PurchaseService::OnVerified(id, "tx-1", "coins_300", ""));
  engine::DiskSync::Flush();
  EXPECT_EQ(backend->finished.back(), (Finished{"tx-1", false}));
  EXPECT_EQ(log().Lines(engine::LogLevel::Warning).back(),
            "[Purchase] grant not flushed to the disk, order tx-1 kept for recovery");

  // The next save that reaches the disk lets it be consumed.
  SaveCoins(301);
  EXPECT_TRUE(PurchaseService::OnVerified(id, "tx-1", "coins_300", ""));
  engine::DiskSync::Flush();
  EXPECT_EQ(backend->finished.back(), (Finished{"tx-1", true}));
  EXPECT_EQ(Inventory::Get(ItemIds::Coin), 301) << "granted once";
}

}  // namespace
}  // namespace quarvel::testing
