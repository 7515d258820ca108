// Thousands of purchases against a simulated payment server whose verifications arrive late,
// twice, out of order and across restarts (a fresh process state loading the same save file),
// some of them forked child processes killed with SIGKILL between saving a snapshot and the
// grant or anywhere after. In the end every paid order is granted exactly once: the coins are
// the sum of the orders' rewards, and each order is consumed, never before its grant is on the
// disk.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "Meta/Inventory.h"
#include "Meta/ItemIds.h"
#include "Meta/SaveManager.h"
#include "Store/PurchaseService.h"
#include "StoreFixture.h"

namespace quarvel {
namespace {

const std::vector<StoreCatalog::Product> kProducts = {
    {"coins_500", "0.99", {{ItemIds::Coin, 500}}},
    {"coins_1100", "1.99", {{ItemIds::Coin, 1100}}},
    {"coins_3000", "4.99", {{ItemIds::Coin, 3000}}},
};

std::int32_t CatalogCoins(const std::string& productId) {
  for (const auto& product : kProducts) {
    if (product.productId == productId) return product.Coins();
  }
  return 0;
}

// What the server grants for an attempt, decided by its id alone so that a child process and
// the test agree: half the time it names a reward of its own (one coin more than the catalog's),
// half the time it leaves the reward to the snapshot.
std::string ServerRewardJson(const std::string& clientPurchaseId, const std::string& productId) {
  if (clientPurchaseId[0] < '8') return "";
  return R"({"1":)" + std::to_string(CatalogCoins(productId) + 1) + "}";
}
std::int32_t ExpectedCoins(const std::string& clientPurchaseId, const std::string& productId) {
  return CatalogCoins(productId) + (clientPurchaseId[0] < '8' ? 0 : 1);
}

struct Order {
  std::string clientPurchaseId;
  std::string productId;
  std::string key;
  int consumptions = 0;  // open -> consumed transitions
  int grantsSeen = 0;    // grants observed in this process
};

// One outcome the server has yet to report.
struct Delivery {
  enum Kind { Verified, Pending, Canceled } kind;
  std::string clientPurchaseId;
  std::string key;  // for Verified
};

class PaymentServer final : public IPurchaseBackend {
 public:
  explicit PaymentServer(std::mt19937& random) : random_(random) {}

  std::map<std::string, Order> orders;  // by transaction key
  std::vector<Delivery> queue;          // reported in any order

  bool CanPurchase() const override { return true; }
  std::string AccountId() const override { return "player-1"; }

  bool Start(std::string_view productId, std::string_view clientPurchaseId) override {
    const std::string id(clientPurchaseId);
    const int roll = std::uniform_int_distribution<int>(0, 99)(random_);
    if (roll < 10) {
      queue.push_back({Delivery::Canceled, id, ""});
      return true;
    }
    const std::string key = Open(id, std::string(productId));
    if (roll < 20) queue.push_back({Delivery::Pending, id, ""});
    queue.push_back({Delivery::Verified, id, key});
    if (roll >= 80) queue.push_back({Delivery::Verified, id, key});  // delivered twice
    return true;
  }

  void Finish(std::string_view transactionKey, bool consumed) override {
    Order& order = orders.at(std::string(transactionKey));
    if (!consumed || order.consumptions > 0) return;
    // Consuming is final: the grant must already be where a crash cannot take it.
    EXPECT_TRUE(SaveManager::IsTransactionGranted(order.key));
    const auto file = testing::ReadFile(SaveManager::PathMain());
    EXPECT_NE(file.value_or("").find('"' + order.key + '"'), std::string::npos) << order.key;
    ++order.consumptions;
  }

  // A paid order; its key comes from the attempt's id, as a child process makes it too.
  std::string Open(const std::string& clientPurchaseId, const std::string& productId) {
    const std::string key = "tx-" + clientPurchaseId;
    orders.emplace(key, Order{clientPurchaseId, productId, key});
    return key;
  }

  // After a restart: the old process's reports are gone; every order not consumed comes again.
  void Redeliver() {
    queue.clear();
    for (const auto& [key, order] : orders) {
      if (order.consumptions == 0) queue.push_back({Delivery::Verified, order.clientPurchaseId, key});
    }
    std::shuffle(queue.begin(), queue.end(), random_);
  }

  // Reports one queued outcome, picked at random.
  void DeliverOne() {
    const std::size_t at = std::uniform_int_distribution<std::size_t>(0, queue.size() - 1)(random_);
    const Delivery delivery = queue[at];
    queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(at));
    if (delivery.kind == Delivery::Canceled) return PurchaseService::OnCanceled(delivery.clientPurchaseId);
    if (delivery.kind == Delivery::Pending) return PurchaseService::OnPending(delivery.clientPurchaseId);
    Order& order = orders.at(delivery.key);
    const std::int32_t before = Inventory::Get(ItemIds::Coin);
    PurchaseService::OnVerified(order.clientPurchaseId, order.key, order.productId,
                                ServerRewardJson(order.clientPurchaseId, order.productId));
    const std::int32_t gained = Inventory::Get(ItemIds::Coin) - before;
    if (gained != 0) {
      EXPECT_EQ(gained, ExpectedCoins(order.clientPurchaseId, order.productId)) << order.key;
      ++order.grantsSeen;
    }
  }

 private:
  std::mt19937& random_;
};

// The backend of a child process: every start and every consumption goes down the pipe to the
// test, which plays the server's memory across the kill.
class PipeBackend final : public IPurchaseBackend {
 public:
  PipeBackend(int reportFd, int holdFd) : reportFd_(reportFd), holdFd_(holdFd) {}

  bool CanPurchase() const override { return true; }
  std::string AccountId() const override { return "player-1"; }
  bool Start(std::string_view productId, std::string_view clientPurchaseId) override {
    Report('S', clientPurchaseId, productId);
    if (holdFd_ >= 0) {
      char never = 0;
      [[maybe_unused]] const ssize_t n = ::read(holdFd_, &never, 1);  // wait for the kill
    }
    return true;
  }
  void Finish(std::string_view transactionKey, bool consumed) override {
    Report(consumed ? 'C' : 'K', transactionKey, "");
  }

 private:
  void Report(char kind, std::string_view id, std::string_view product) {
    char line[128];
    const int size = std::snprintf(line, sizeof line, "%c %.*s %.*s\n", kind, int(id.size()), id.data(),
                                   int(product.size()), product.data());
    // One short write per record: the pipe never splits it.
    if (::write(reportFd_, line, static_cast<std::size_t>(size)) != size) _exit(4);
  }

  int reportFd_;
  int holdFd_;
};

// Child: a fresh process on the same save file, buying and granting until it is killed.
[[noreturn]] void BuyUntilKilled(int reportFd, int holdFd, unsigned seed) {
  SaveManager::Reset();
  Inventory::Reset();
  PurchaseService::Reset();
  SaveManager::Load();
  PurchaseService::SetBackend(std::make_shared<PipeBackend>(reportFd, holdFd));
  std::mt19937 random(seed);
  for (;;) {
    const auto& product = kProducts[random() % kProducts.size()];
    PurchaseService::Buy(product);
    const PendingPurchase& snapshot = SaveManager::Data()->pendingPurchases.back();
    const std::string id = snapshot.clientPurchaseId;
    PurchaseService::OnVerified(id, "tx-" + id, product.productId, ServerRewardJson(id, product.productId));
  }
}

class PurchaseExactlyOnceTest : public testing::StoreFixture {
 protected:
  // Thousands of saves: in memory-backed files when the machine has them, as a SIGKILL leaves
  // the page cache intact anyway (surviving power cuts is the save's own test).
  PurchaseExactlyOnceTest() {
    if (std::filesystem::is_directory("/dev/shm")) {
      folder_ = std::filesystem::path("/dev/shm") / ("quarvel-exactly-once-" + std::to_string(::getpid()));
      std::filesystem::remove_all(folder_);
      engine::PersistentFolder::Override(folder_);
      SaveManager::Reset();
      SaveManager::Load();
    }
  }
  ~PurchaseExactlyOnceTest() override {
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }

  // A new process on the same save file.
  void Restart() {
    SaveManager::Reset();
    Inventory::Reset();
    PurchaseService::Reset();
    SaveManager::Load();
    PurchaseService::SetBackend(server);
    server->Redeliver();
  }

  // Runs a child until it is killed, then takes over its reports as the server would know them.
  void KilledChild(bool holdAfterStart, unsigned seed, int delayUs) {
    int report[2];
    int hold[2];
    ASSERT_EQ(::pipe(report), 0);
    ASSERT_EQ(::pipe(hold), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(report[0]);
      ::close(hold[1]);
      BuyUntilKilled(report[1], holdAfterStart ? hold[0] : -1, seed);
    }
    ::close(report[1]);
    ::close(hold[0]);
    // Wait for the first started payment, so the kill lands inside the buying loop.
    char first = 0;
    ASSERT_EQ(::read(report[0], &first, 1), 1);
    if (!holdAfterStart) ::usleep(static_cast<useconds_t>(delayUs));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself with status " << WEXITSTATUS(status);
    ::close(hold[1]);

    std::string reports(1, first);
    char buffer[4096];
    for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;)
      reports.append(buffer, static_cast<std::size_t>(n));
    ::close(report[0]);
    std::size_t lines = 0;
    for (std::size_t at = 0; at < reports.size();) {
      const std::size_t end = reports.find('\n', at);
      ASSERT_NE(end, std::string::npos) << "a torn report";
      const std::string line = reports.substr(at, end - at);
      at = end + 1;
      ++lines;
      const std::size_t space = line.find(' ', 2);
      const std::string id = line.substr(2, space - 2);
      if (line[0] == 'S') server->Open(id, line.substr(space + 1));
      if (line[0] == 'C' && server->orders.at(id).consumptions == 0) ++server->orders.at(id).consumptions;
    }
    EXPECT_GE(lines, 1u);
  }

  std::mt19937 random{20261223};
  std::shared_ptr<PaymentServer> server = std::make_shared<PaymentServer>(random);

 private:
  std::filesystem::path folder_;
};

TEST_F(PurchaseExactlyOnceTest, EveryPaidOrderIsGrantedOnceThroughLateDuplicateAndReorderedDeliveriesAndKills) {
  constexpr int Steps = 6000;
  PurchaseService::SetBackend(server);
  int kills = 0;
  for (int step = 0; step < Steps; ++step) {
    const int roll = std::uniform_int_distribution<int>(0, 999)(random);
    if (roll < 4) {
      // Killed: twice for sure just after the snapshot is saved, else at a random moment.
      KilledChild(kills < 2 || roll < 1, random(), std::uniform_int_distribution<int>(0, 4000)(random));
      ++kills;
      Restart();
    } else if (roll < 20) {
      Restart();
    } else if (roll < 500 && PurchaseService::CanPurchase()) {
      PurchaseService::Buy(kProducts[random() % kProducts.size()]);
      // The payment screen closes before the outcome arrives: more purchases start meanwhile.
      if (random() % 2 == 0) PurchaseService::OnPaymentUiClosed();
    } else if (!server->queue.empty()) {
      server->DeliverOne();
    } else {
      PurchaseService::OnPaymentUiClosed();
    }
    if (HasFailure()) break;
  }
  // The end of the story: restarts until the server holds nothing open.
  for (int round = 0; round < 3; ++round) {
    Restart();
    while (!server->queue.empty()) server->DeliverOne();
  }

  std::int64_t expected = 0;
  int forkedOrders = 0;
  for (const auto& [key, order] : server->orders) {
    SCOPED_TRACE(key);
    expected += ExpectedCoins(order.clientPurchaseId, order.productId);
    EXPECT_EQ(order.consumptions, 1);
    EXPECT_LE(order.grantsSeen, 1);
    forkedOrders += order.grantsSeen == 0 ? 1 : 0;
  }
  EXPECT_EQ(Inventory::Get(ItemIds::Coin), expected);
  // Left-over snapshots are attempts that never reached the server (a kill while saving one).
  for (const PendingPurchase& snapshot : SaveManager::Data()->pendingPurchases) {
    EXPECT_EQ(server->orders.count("tx-" + snapshot.clientPurchaseId), 0u) << snapshot.clientPurchaseId;
  }
  EXPECT_GE(server->orders.size(), 2000u);
  EXPECT_GE(kills, 10);
  EXPECT_GT(forkedOrders, 0);
}

}  // namespace
}  // namespace quarvel
