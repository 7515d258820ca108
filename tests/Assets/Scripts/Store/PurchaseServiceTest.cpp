/*
 * Runs purchases through PurchaseService against a recording fake backend and a save file on disk,
 * then checks what each outcome did to the coins, the snapshots, the granted transaction keys, the
 * backend and the toasts. Most tests call Started(), which buys one pack and clears the records,
 * and pass the returned id to an outcome call such as OnVerified. A Restart() in between makes
 * that attempt one of an earlier process, known only from the save file. The services keep static
 * state, so a test that loops over rows has to put that state back itself before each row.
 */
#include "Store/PurchaseService.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "FakePurchaseBackend.h"
#include "Meta/Inventory.h"
#include "Meta/ItemIds.h"
#include "Meta/SaveManager.h"
#include "StoreFixture.h"

namespace quarvel {
namespace {

using Finished = testing::FakePurchaseBackend::Finished;

// The catalog's 300 coins differ from the 500 that the server names in one test, so the balance
// there tells which of the two rewards was granted.
const StoreCatalog::Product kPack{"coins_300", "2.99", {{ItemIds::Coin, 300}}};

class PurchaseServiceTest : public testing::StoreFixture {
 protected:
  PurchaseServiceTest() {
    PurchaseService::SetBackend(backend);
    // Keeps the reasons in order, so a test can check which saves happened, their sequence and
    // that no further one took place.
    SaveManager::Saved().Add(engine::Delegate<void(const std::string&)>::Lambda(
        [this](const std::string& reason) { saves.push_back(reason); }));
    PurchaseService::BusyChanged().Add(engine::Delegate<void()>::Lambda([this] { ++busyChanges; }));
  }

  // Buys kPack and returns the attempt's client id, with the records of the purchase cleared.
  std::string Started() {
    PurchaseService::Buy(kPack);
    // Exactly one start is expected, so a test that calls this in a loop must clear
    // backend->started before each round.
    EXPECT_EQ(backend->started.size(), 1u);
    // EXPECT_EQ does not stop the function, so the empty case is handled here: back() on an empty
    // vector would be undefined behaviour.
    const std::string id = backend->started.empty() ? "" : backend->started.back().clientPurchaseId;
    saves.clear();
    busyChanges = 0;
    // Called for its side effect: it takes the waiting toasts out of the queue, so the next call
    // returns just those shown after this point.
    ToastTexts();
    log().Clear();
    return id;
  }

  // As a new process finds things: the save file loaded afresh, no attempt of this run.
  void Restart() {
    SaveManager::Reset();
    // The recorder is added again after the reset. Tests that expect exactly one recorded save
    // after a restart rely on a single handler being attached.
    SaveManager::Saved().Add(engine::Delegate<void(const std::string&)>::Lambda(
        [this](const std::string& reason) { saves.push_back(reason); }));
    SaveManager::Load();
    // Ends busy and forgets this run's attempts but keeps the backend, which is why outcomes after
    // a restart still show up in backend->finished.
    PurchaseService::ResetForColdStart();
  }

  static std::size_t Snapshots() { return SaveManager::Data()->pendingPurchases.size(); }
  // A directory at the temporary file's path cannot be opened as a file for writing, so saves fail
  // while the main file keeps its last saved content.
  static void BreakSaving() { std::filesystem::create_directories(SaveManager::PathTemp()); }
  // remove() deletes a directory only when it is empty, which holds as long as nothing is put
  // inside it.
  static void MendSaving() { std::filesystem::remove(SaveManager::PathTemp()); }

  // Member initialisers run before the constructor's body, so the backend already exists when it
  // is handed to SetBackend there.
  std::shared_ptr<testing::FakePurchaseBackend> backend = std::make_shared<testing::FakePurchaseBackend>();
  std::vector<std::string> saves;
  int busyChanges = 0;
};

TEST_F(PurchaseServiceTest, BuyRefusesWithoutSavingWhenNoPaymentCanStart) {
  const struct {
    const char* name;
    void (*arrange)(testing::FakePurchaseBackend&);
  } rows[] = {
      {"busy", [](testing::FakePurchaseBackend&) { PurchaseService::Buy(kPack); }},
      {"backend cannot purchase", [](testing::FakePurchaseBackend& b) { b.canPurchase = false; }},
      {"no backend", [](testing::FakePurchaseBackend&) { PurchaseService::SetBackend(nullptr); }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Undoes the row before: the busy state, the missing backend and the backend that cannot
    // purchase would otherwise each be a reason to refuse in the next row too.
    PurchaseService::Reset();
    PurchaseService::SetBackend(backend);
    backend->canPurchase = true;
    row.arrange(*backend);
    // Counted after arrange, because the busy row's own Buy starts a payment and stores a
    // snapshot. The refusal is therefore checked as no change, not as zero.
    const std::size_t startedBefore = backend->started.size();
    const std::size_t snapshotsBefore = Snapshots();
    saves.clear();
    ToastTexts();

    PurchaseService::Buy(kPack);

    EXPECT_EQ(backend->started.size(), startedBefore);
    EXPECT_EQ(Snapshots(), snapshotsBefore);
    EXPECT_TRUE(saves.empty());
    // Takes the whole requests, as the merge key is checked besides the text. The ASSERT on the
    // size keeps toasts[0] within bounds.
    const std::vector<ToastRequest> toasts = Toast::TakeRequests();
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].text, "Unable to start payment");
    EXPECT_EQ(toasts[0].options->mergeKey, "purchase");
  }
}

TEST_F(PurchaseServiceTest, BuySavesTheSnapshotBeforeThePaymentStarts) {
  std::vector<std::string> savedAtStart;
  // Looks at the saves and the file from inside Start. A check after Buy has returned could not
  // tell whether the snapshot was written before or after the payment began.
  struct Watching final : testing::FakePurchaseBackend {
    std::vector<std::string>* saves = nullptr;
    std::vector<std::string>* seen = nullptr;
    bool Start(std::string_view productId, std::string_view clientPurchaseId) override {
      *seen = *saves;
      // The snapshot is on the disk, not only in memory, by the time money can move.
      EXPECT_NE(testing::ReadFile(SaveManager::PathMain()).value_or("").find(clientPurchaseId), std::string::npos);
      // Passes on to the base class so that the start is still recorded in started, which the
      // checks below read.
      return FakePurchaseBackend::Start(productId, clientPurchaseId);
    }
  };
  auto watching = std::make_shared<Watching>();
  watching->saves = &saves;
  watching->seen = &savedAtStart;
  PurchaseService::SetBackend(watching);

  PurchaseService::Buy(kPack);

  EXPECT_EQ(savedAtStart, std::vector<std::string>{"purchase_snapshot"});
  ASSERT_EQ(watching->started.size(), 1u);
  const std::string& id = watching->started[0].clientPurchaseId;
  // The attempt's id is 32 lowercase hex digits, that is 128 bits.
  EXPECT_EQ(id.size(), 32u);
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
  ASSERT_EQ(Snapshots(), 1u);
  const PendingPurchase& snapshot = SaveManager::Data()->pendingPurchases[0];
  EXPECT_EQ(snapshot.clientPurchaseId, id);
  EXPECT_EQ(snapshot.accountId, "player-1");
  EXPECT_EQ(snapshot.productId, "coins_300");
  EXPECT_EQ(snapshot.rewards, kPack.rewards);
  // The bound is in milliseconds: a present-day clock reading in seconds would be about a thousand
  // times smaller and fail.
  EXPECT_GT(snapshot.createdAtUnixMs, 1700000000000);
  EXPECT_TRUE(PurchaseService::Busy());
  EXPECT_FALSE(PurchaseService::CanPurchase());
  EXPECT_EQ(busyChanges, 1);
  EXPECT_TRUE(ToastTexts().empty());

  PurchaseService::Buy(kPack);  // a second attempt while busy never starts
  EXPECT_EQ(watching->started.size(), 1u);
}

TEST_F(PurchaseServiceTest, NoPaymentStartsWhenTheSnapshotCannotBeSaved) {
  BreakSaving();
  PurchaseService::Buy(kPack);
  EXPECT_TRUE(backend->started.empty());
  // The snapshot must leave memory as well when its save fails, or a later save would store an
  // attempt that never started. Busy is not even raised for a moment, hence no change is counted.
  EXPECT_EQ(Snapshots(), 0u);
  EXPECT_FALSE(PurchaseService::Busy());
  EXPECT_EQ(busyChanges, 0);
  EXPECT_EQ(ToastTexts(), std::vector<std::string>{"Unable to start payment"});
}

TEST_F(PurchaseServiceTest, AStartTheBackendRefusesTakesTheSnapshotBack) {
  backend->startResult = false;
  PurchaseService::Buy(kPack);
  // By the time the backend refuses, the snapshot is already on the disk, so a second save is
  // needed to take it off again.
  EXPECT_EQ(saves, (std::vector<std::string>{"purchase_snapshot", "purchase_start_failed"}));
  EXPECT_EQ(Snapshots(), 0u);
  EXPECT_FALSE(PurchaseService::Busy());
  // Busy goes up before the backend is asked and down after its refusal, which makes two changes.
  EXPECT_EQ(busyChanges, 2);
  EXPECT_EQ(ToastTexts(), std::vector<std::string>{"Unable to start payment"});
  // The attempt is no longer this run's: a late outcome for it shows nothing.
  PurchaseService::OnPending(backend->started[0].clientPurchaseId);
  EXPECT_TRUE(ToastTexts().empty());
}

TEST_F(PurchaseServiceTest, AVerifiedPurchaseGrantsTheServersRewardInOneSave) {
  const std::string id = Started();
  // The reward maps item ids to amounts: 500 of item 1, the coins, and 5 of item 100, the magnets.
  // The log line below writes the same as 1x500,100x5.
  EXPECT_TRUE(PurchaseService::OnVerified(id, "tx-1", "coins_300", R"({"1":500,"100":5})"));

  EXPECT_EQ(Inventory::Get(ItemIds::Coin), 500);
  EXPECT_EQ(Inventory::Get(ItemIds::Magnet), 5);
  // The reward, the transaction key and the removal of the snapshot share one save. With separate
  // saves, a crash between them could leave coins without the key, and the next delivery would
  // grant them again.
  EXPECT_EQ(saves, std::vector<std::string>{"purchase"});
  EXPECT_TRUE(SaveManager::IsTransactionGranted("tx-1"));
  EXPECT_EQ(Snapshots(), 0u);
  // Parsed from the file itself, so the checks below do not depend on what SaveManager holds in
  // memory.
  const SaveData onDisk = *SaveManager::FromJson(*testing::ReadFile(SaveManager::PathMain()));
  EXPECT_EQ(onDisk.coins, 500);
  EXPECT_EQ(onDisk.grantedTransactions, std::vector<std::string>{"tx-1"});
  EXPECT_TRUE(onDisk.pendingPurchases.empty());
  EXPECT_EQ(backend->finished, (std::vector<Finished>{{"tx-1", true}}));
  EXPECT_FALSE(PurchaseService::Busy());
  EXPECT_EQ(ToastTexts(), std::vector<std::string>{"Payment successful"});
  EXPECT_EQ(log().Lines(engine::LogLevel::Info),
            (std::vector<std::string>{"[Purchase] reward source=server 1x500,100x5",
                                      "[Purchase] verified coins_300 granted=True foreground=True"}));
}

TEST_F(PurchaseServiceTest, AnEmptyServerRewardGrantsTheSnapshotsReward) {
  const std::string id = Started();
  EXPECT_TRUE(PurchaseService::OnVerified(id, "tx-1", "coins_300", ""));
  // With no reward from the server, the 300 coins come from the snapshot stored when the purchase
  // began.
  EXPECT_EQ(Inventory::Get(ItemIds::Coin), 300);
  EXPECT_EQ(log().Lines(engine::LogLevel::Warning),
            std::vector<std::string>{"[Purchase] server reward empty, using store snapshot 1x300"});
}

TEST_F(PurchaseServiceTest, TheSameVerificationTwiceGrantsOnce) {
  const std::string id = Started();
  ASSERT_TRUE(PurchaseService::OnVerified(id, "tx-1", "coins_300", R"({"1":300})"));
  ToastTexts();
  saves.clear();

  // The repeat returns true although it grants nothing: the key is already recorded, so the
  // purchase counts as done.
  EXPECT_TRUE(PurchaseService::OnVerified(id, "tx-1", "coins_300", R"({"1":300})"));

  EXPECT_EQ(Inventory::Get(ItemIds::Coin), 300);
  EXPECT_TRUE(saves.empty());
  // The order is reported as consumed again, so a first report that got lost is made good by the
  // next delivery.
  EXPECT_EQ(backend->finished, (std::vector<Finished>{{"tx-1", true}, {"tx-1", true}}));
  EXPECT_TRUE(ToastTexts().empty());
}

TEST_F(PurchaseServiceTest, AVerificationAfterARestartIsGrantedSilently) {
  const std::string id = Started();
  Restart();
  // The empty reward makes this depend on the snapshot loaded from the file. The attempt is not
  // this run's, so the player sees no toast and the log says foreground=False.
  EXPECT_TRUE(PurchaseService::OnVerified(id, "tx-1", "coins_300", ""));
  EXPECT_EQ(Inventory::Get(ItemIds::Coin), 300);
  EXPECT_EQ(backend->finished, (std::vector<Finished>{{"tx-1", true}}));
  EXPECT_TRUE(ToastTexts().empty());
  EXPECT_EQ(log().Lines(engine::LogLevel::Info).back(), "[Purchase] verified coins_300 granted=True foreground=False");
}

TEST_F(PurchaseServiceTest, AVerificationWithoutAMatchingSnapshotIsKeptForRecovery) {
  const struct {
    const char* name;
    bool restart;  // after a restart the attempt is not this run's
    std::string product;
    std::string account;
    bool unknownId;
    std::vector<std::string> toasts;
  } rows[] = {
      {"another product", false, "coins_9000", "player-1", false, {"Payment failed. Please contact Customer Support"}},
      {"another account", false, "coins_300", "player-2", false, {"Payment failed. Please contact Customer Support"}},
      {"another account after a restart", true, "coins_300", "player-2", false, {}},
      {"no snapshot at all", true, "coins_300", "player-1", true, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Drops the snapshot the row before left behind. Only memory changes here, but the save made
    // by the next Buy writes the shortened list, so a restart also finds one snapshot.
    SaveManager::Data()->pendingPurchases.clear();
    PurchaseService::ResetForColdStart();
    backend->accountId = "player-1";
    backend->started.clear();
    backend->finished.clear();
    const std::string id = Started();
    if (row.restart) Restart();
    // The account changes only after the purchase, so the snapshot still names player-1 while the
    // verification arrives under the row's account.
    backend->accountId = row.account;
    saves.clear();

    EXPECT_FALSE(PurchaseService::OnVerified(row.unknownId ? "someone-else" : id, "tx-9", row.product, R"({"1":300})"));

    EXPECT_EQ(Inventory::Get(ItemIds::Coin), 0);
    EXPECT_EQ(Snapshots(), 1u);
    EXPECT_FALSE(SaveManager::IsTransactionGranted("tx-9"));
    EXPECT_TRUE(saves.empty());
    // The order is finished as not consumed, and the snapshot stays, so a later delivery can still
    // grant it.
    EXPECT_EQ(backend->finished, (std::vector<Finished>{{"tx-9", false}}));
    EXPECT_EQ(ToastTexts(), row.toasts);
    EXPECT_EQ(
        log().Lines(engine::LogLevel::Error),
        std::vector<std::string>{"[Purchase] no matching snapshot for " + row.product + ", order kept for recovery"});
  }
}

TEST_F(PurchaseServiceTest, AGrantRefusedByOverflowKeepsTheSnapshotAndTheOrder) {
  // Leaves room for 100 more coins: 2147483547 + 300 would pass the 32-bit maximum by 200. The
  // grant is refused as a whole, not cut down to what fits.
  SaveManager::Data()->coins = std::numeric_limits<std::int32_t>::max() - 100;
  const std::string id = Started();
  EXPECT_FALSE(PurchaseService::OnVerified(id, "tx-1", "coins_300", ""));
  EXPECT_EQ(Inventory::Get(ItemIds::Coin), std::numeric_limits<std::int32_t>::max() - 100);
  EXPECT_EQ(Snapshots(), 1u);
  EXPECT_FALSE(SaveManager::IsTransactionGranted("tx-1"));
  EXPECT_EQ(backend->finished, (std::vector<Finished>{{"tx-1", false}}));
  EXPECT_EQ(ToastTexts(), std::vector<std::string>{"Payment failed. Please contact Customer Support"});
  EXPECT_EQ(log().Lines(engine::LogLevel::Info).back(), "[Purchase] verified coins_300 granted=False foreground=True");
}

// A grant whose save fails leaves the record as the file is, so the order stays open whatever
// comes next: the same order delivered again in this run, or a log-out before that.
TEST_F(PurchaseServiceTest, AGrantThatDidNotReachTheDiskIsNotConsumed) {
  for (const bool logOutFirst : {false, true}) {
    SCOPED_TRACE(logOutFirst ? "log-out before the next delivery" : "delivered again in the same run");
    // Starts each round from the file, with no attempt of the round before still counted as this
    // run's.
    Restart();
    backend->started.clear();
    backend->finished.clear();
    const std::string id = Started();
    BreakSaving();
    // The key contains the attempt's id because granted keys stay in the save file: a fixed key
    // would make the second round look like a repeat of an order already granted.
    EXPECT_FALSE(PurchaseService::OnVerified(id, "tx-" + id, "coins_300", ""));
    EXPECT_EQ(Inventory::Get(ItemIds::Coin), 0) << "nothing granted that the disk lacks";
    EXPECT_FALSE(SaveManager::IsTransactionGranted("tx-" + id));
    EXPECT_EQ(Snapshots(), 1u);
    EXPECT_TRUE(
        log().Contains(engine::LogLevel::Warning, "[Purchase] grant of coins_300 not done, order kept for recovery"));
    if (logOutFirst) {
      MendSaving();
      // The verification that follows carries no reward of its own, so the 300 coins found at the
      // end show that the snapshot outlived the log-out.
      SaveManager::ResetLocal();
    } else {
      // A key left in memory by the failed grant would make this delivery pass for a repeat and
      // consume the order with nothing on the disk.
      EXPECT_FALSE(PurchaseService::OnVerified(id, "tx-" + id, "coins_300", "")) << "still not on the disk";
      MendSaving();
    }
    EXPECT_TRUE(PurchaseService::OnVerified(id, "tx-" + id, "coins_300", ""));
    EXPECT_EQ(backend->finished.back(), (Finished{"tx-" + id, true}));
    // Leaves out the last entry, the one consumption that is due. Writing i + 1 < size() instead
    // of i < size() - 1 avoids the unsigned wrap on an empty list.
    for (std::size_t i = 0; i + 1 < backend->finished.size(); ++i) {
      EXPECT_FALSE(backend->finished[i].consumed) << "consumed before its grant was saved";
    }
    Restart();
    EXPECT_EQ(Inventory::Get(ItemIds::Coin), 300) << "the pack is on the disk once";
    EXPECT_EQ(Snapshots(), 0u);
    // Writes the balance back to zero, as the next round loads this file and expects 0 coins after
    // its failed grant.
    SaveManager::Data()->coins = 0;
    SaveManager::Save("test_reset");
  }
}

TEST_F(PurchaseServiceTest, AVerificationWithoutKeyChangesNothing) {
  const std::string id = Started();
  // Without a key there is nothing to record as granted or to finish at the backend, so the
  // snapshot stays and no toast appears. Busy still ends, or the player could not buy again.
  EXPECT_FALSE(PurchaseService::OnVerified(id, "", "coins_300", R"({"1":300})"));
  EXPECT_FALSE(PurchaseService::Busy());
  EXPECT_EQ(Snapshots(), 1u);
  EXPECT_TRUE(backend->finished.empty());
  EXPECT_TRUE(ToastTexts().empty());
  EXPECT_EQ(log().Lines(engine::LogLevel::Error),
            std::vector<std::string>{"[Purchase] verified without transactionKey"});
}

// The outcomes other than a verification, for an attempt of this run and for one re-delivered
// after a restart.
TEST_F(PurchaseServiceTest, OtherOutcomesClearBusyAndKeepOrDropTheSnapshotAsTheyMust) {
  // The snapshot is dropped only when the attempt was canceled or failed before payment; in the
  // other rows money may have moved, so it stays for a later verification. The flags of OnFailed
  // are, in order, canceled, failed before payment and failed in billing, and a row sets one at
  // most. "Payment Error" is shown only for an attempt of this run, the other texts after a
  // restart too.
  const struct {
    const char* name;
    void (*outcome)(const std::string& id);
    bool snapshotKept;
    std::vector<Finished> finished;
    std::vector<std::string> foregroundToasts;
    std::vector<std::string> backgroundToasts;
  } rows[] = {
      {"kept unverified",
       [](const std::string& id) { PurchaseService::KeepUnverified(id, "tx-5"); },
       true,
       {{"tx-5", false}},
       {"Payment Error"},
       {}},
      {"kept unverified without key",
       [](const std::string& id) { PurchaseService::KeepUnverified(id, ""); },
       true,
       {},
       {"Payment Error"},
       {}},
      {"pending", [](const std::string& id) { PurchaseService::OnPending(id); }, true, {}, {"Payment Error"}, {}},
      {"canceled",
       [](const std::string& id) { PurchaseService::OnCanceled(id); },
       false,
       {},
       {"Payment canceled"},
       {"Payment canceled"}},
      {"failed, canceled",
       [](const std::string& id) { PurchaseService::OnFailed(id, true, false, false); },
       false,
       {},
       {"Payment canceled"},
       {"Payment canceled"}},
      {"failed before payment",
       [](const std::string& id) { PurchaseService::OnFailed(id, false, true, false); },
       false,
       {},
       {"Unable to start payment"},
       {"Unable to start payment"}},
      {"failed in billing",
       [](const std::string& id) { PurchaseService::OnFailed(id, false, false, true); },
       true,
       {},
       {"Payment Error"},
       {}},
      {"failed otherwise",
       [](const std::string& id) { PurchaseService::OnFailed(id, false, false, false); },
       true,
       {},
       {"Unable to start payment"},
       {"Unable to start payment"}},
  };
  for (const auto& row : rows) {
    // Each of the eight outcomes runs twice, once for an attempt of this run and once for one
    // loaded from the file.
    for (const bool foreground : {true, false}) {
      SCOPED_TRACE(std::string(row.name) + (foreground ? ", foreground" : ", after a restart"));
      // Leaves the new attempt as the only snapshot to count. Busy needs no reset, because each
      // outcome has to end it, and Started() would fail if one did not.
      SaveManager::Data()->pendingPurchases.clear();
      backend->started.clear();
      backend->finished.clear();
      const std::string id = Started();
      if (!foreground) Restart();

      row.outcome(id);

      EXPECT_FALSE(PurchaseService::Busy());
      EXPECT_EQ(Snapshots(), row.snapshotKept ? 1u : 0u);
      // An outcome that keeps the snapshot has nothing to write, while one that drops it saves
      // exactly once.
      EXPECT_EQ(saves,
                row.snapshotKept ? std::vector<std::string>{} : std::vector<std::string>{"purchase_snapshot_removed"});
      EXPECT_EQ(backend->finished, row.finished);
      EXPECT_EQ(ToastTexts(), foreground ? row.foregroundToasts : row.backgroundToasts);
      saves.clear();
    }
  }
}

TEST_F(PurchaseServiceTest, BusyEndsWithThePaymentScreenOrAColdStartAndSnapshotsStay) {
  const std::string id = Started();
  // Closing the screen says nothing about the payment's outcome, so it frees the service for
  // another purchase but leaves the snapshot in place.
  PurchaseService::OnPaymentUiClosed();
  EXPECT_FALSE(PurchaseService::Busy());
  EXPECT_EQ(busyChanges, 1);
  PurchaseService::OnPaymentUiClosed();
  EXPECT_EQ(busyChanges, 1);  // raised only on a change
  EXPECT_TRUE(PurchaseService::CanPurchase());

  PurchaseService::Buy(kPack);
  PurchaseService::ResetForColdStart();
  EXPECT_FALSE(PurchaseService::Busy());
  // One snapshot for each of the two purchases: neither the closed screen nor the cold start
  // removes any, as both payments may still be verified later.
  EXPECT_EQ(Snapshots(), 2u);
  PurchaseService::OnPending(id);  // no longer this run's attempt
  EXPECT_TRUE(ToastTexts().empty());
}

}  // namespace
}  // namespace quarvel
