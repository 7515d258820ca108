/*
 * Checks how coin and booster balances move through Inventory, how UiKit prints coin amounts, and
 * what GameApp's boot sets up. The inventory tests run table rows against a loaded record and
 * compare return value, balances and the exact sequence of save and change events. That sequence
 * is the contract: the record is updated, then saved once, then changes are announced, and a
 * refused call leaves no trace. The boot tests use a runtime and read the toast requests that
 * inventory changes leave behind. Both fixtures start from reset services and a temporary folder,
 * so no balance carries over between tests.
 */
#include "Meta/Inventory.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "Meta/Economy.h"
#include "Meta/ItemIds.h"
#include "PlayerDataFixture.h"
#include "Startup/GameApp.h"
#include "Store/StoreCatalogService.h"
#include "UI/Kit/UiKit.h"
#include "UI/Toast/Toast.h"
#include "app/StateSystems.h"
#include "core/Application.h"
#include "core/Runtime.h"
#include "core/Time.h"

namespace quarvel {
namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t Coin = ItemIds::Coin;
constexpr std::int32_t Magnet = ItemIds::Magnet;

// Records, in one list, each save (with its balances at that moment) and each change.
class InventoryTest : public testing::PlayerDataFixture {
 protected:
  // The record is loaded before the listeners are added, because the save listener dereferences
  // SaveManager::Data().
  InventoryTest() {
    SaveManager::Load();
    SaveManager::Saved().Add(engine::Delegate<void(const std::string&)>::Lambda([this](const std::string& reason) {
      const SaveData& d = *SaveManager::Data();
      // Balances are read while the save is being announced, so an entry such as "save win 40/0"
      // proves the new value was already in the record by then.
      events.push_back("save " + reason + " " + std::to_string(d.coins) + "/" + std::to_string(d.magnets));
    }));
    Inventory::Changed().Add(engine::Delegate<void(const ItemChange&)>::Lambda([this](const ItemChange& c) {
      events.push_back("change " + std::to_string(c.itemId) + " " + std::to_string(c.oldValue) + "->" +
                       std::to_string(c.newValue) + " " + c.source);
    }));
  }
  // Writes straight into the record, bypassing Inventory, so preparing a row adds no save or
  // change entry.
  void SetBalances(std::int32_t coins, std::int32_t magnets) {
    SaveManager::Data()->coins = coins;
    SaveManager::Data()->magnets = magnets;
  }
  // Both listeners append here, so comparing the list also catches a change announced before its
  // save.
  std::vector<std::string> events;
};

using Events = std::vector<std::string>;

// Add caps at the 32-bit maximum: 2147483600 + 50 would be 2147483650, so the balance stops at
// 2147483647 and the change reports that capped value. Zero, negative and unregistered requests
// return false and raise nothing. Spending is exact: 100 of 100 leaves 0, while 100 of 99 is
// refused whole, with no partial spend.
TEST_F(InventoryTest, AddAndSpend) {
  const struct {
    const char* name;
    std::int32_t coins;
    bool spend;
    std::int32_t itemId;
    std::int32_t amount;
    bool expected;
    std::int32_t coinsAfter;
    Events events;
  } rows[] = {
      {"add", 10, false, Coin, 30, true, 40, {"save win 40/0", "change 1 10->40 win"}},
      {"add to just under the maximum",
       2147483600,
       false,
       Coin,
       30,
       true,
       2147483630,
       {"save win 2147483630/0", "change 1 2147483600->2147483630 win"}},
      {"add capped at the maximum",
       2147483600,
       false,
       Coin,
       50,
       true,
       kMax,
       {"save win 2147483647/0", "change 1 2147483600->2147483647 win"}},
      {"add zero", 10, false, Coin, 0, false, 10, {}},
      {"add negative", 10, false, Coin, -5, false, 10, {}},
      {"add unregistered", 10, false, 7, 5, false, 10, {}},
      {"spend exactly all", 100, true, Coin, 100, true, 0, {"save win 0/0", "change 1 100->0 win"}},
      {"spend one too many", 99, true, Coin, 100, false, 99, {}},
      {"spend zero", 99, true, Coin, 0, false, 99, {}},
      {"spend unregistered", 99, true, 7, 1, false, 99, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    SetBalances(row.coins, 0);
    // Drops the previous row's entries, since one fixture instance serves the whole table.
    events.clear();
    const bool result =
        row.spend ? Inventory::TrySpend(row.itemId, row.amount, "win") : Inventory::Add(row.itemId, row.amount, "win");
    EXPECT_EQ(result, row.expected);
    // Reads coins even in the rows that use id 7, which shows that an unregistered id does not
    // fall through to the coin balance.
    EXPECT_EQ(Inventory::Get(Coin), row.coinsAfter);
    EXPECT_EQ(events, row.events);
  }
}

TEST_F(InventoryTest, BoostersAndUnknownIds) {
  ASSERT_TRUE(Inventory::Add(Magnet, 2, "shop_magnet"));
  EXPECT_EQ(SaveManager::Data()->magnets, 2);
  EXPECT_EQ(Inventory::Get(Magnet), 2);
  // Each booster has its own balance in the record, granted like any item.
  ASSERT_TRUE(Inventory::Grant({{ItemIds::Undo, 3}, {ItemIds::Shuffle, 1}}, "redeem"));
  EXPECT_EQ(SaveManager::Data()->undos, 3);
  EXPECT_EQ(SaveManager::Data()->shuffles, 1);
  ASSERT_TRUE(Inventory::TrySpend(ItemIds::Undo, 1, "booster_use"));
  EXPECT_EQ(Inventory::Get(ItemIds::Undo), 2);
  EXPECT_EQ(Inventory::Get(Magnet), 2);
  // An unknown id reads as 0.
  EXPECT_EQ(Inventory::Get(7), 0);
  // The sum saturates at the maximum where plain 32-bit addition would overflow, and an ordinary
  // negative sum such as -5 + 3 passes through unchanged.
  EXPECT_EQ(Inventory::SafeAdd(kMax, kMax), kMax);
  EXPECT_EQ(Inventory::SafeAdd(-5, 3), -2);
}

TEST_F(InventoryTest, ChangeIsRaisedEvenWhenTheSaveFails) {
  // A directory now occupies the path of the temporary save file, so the file cannot be opened for
  // writing and the save fails.
  std::filesystem::create_directories(SaveManager::PathTemp());
  // True means that the balance changed in memory, not that it reached the disk. The event list
  // then holds the change without a save entry, and the failure shows up as one logged error.
  EXPECT_TRUE(Inventory::Add(Coin, 5, "level_win"));
  EXPECT_EQ(events, Events{"change 1 0->5 level_win"});
  EXPECT_EQ(log().Lines(engine::LogLevel::Error).size(), 1u);
}

// An exchange is one save followed by the cost change and then the reward change. Unlike Add, it
// refuses a reward that would pass the maximum: with magnets at kMax, one more is rejected and the
// 50 coins stay. When one item both pays and receives, the cost goes first, 50 to 0 and then 0 to
// 20; the save already shows 20, so the 0 in between is never written.
TEST_F(InventoryTest, Exchange) {
  const struct {
    const char* name;
    std::int32_t coins, magnets;
    std::int32_t costId, cost, rewardId, amount;
    bool expected;
    std::int32_t coinsAfter, magnetsAfter;
    Events events;
  } rows[] = {
      {"magnet for coins",
       50,
       3,
       Coin,
       50,
       Magnet,
       1,
       true,
       0,
       4,
       {"save booster_buy 0/4", "change 1 50->0 booster_buy", "change 100 3->4 booster_buy"}},
      {"bundle",
       250,
       0,
       Coin,
       200,
       Magnet,
       5,
       true,
       50,
       5,
       {"save booster_buy 50/5", "change 1 250->50 booster_buy", "change 100 0->5 booster_buy"}},
      {"too few coins", 49, 3, Coin, 50, Magnet, 1, false, 49, 3, {}},
      {"reward would overflow", 50, kMax, Coin, 50, Magnet, 1, false, 50, kMax, {}},
      {"reward reaches the maximum",
       50,
       kMax - 1,
       Coin,
       50,
       Magnet,
       1,
       true,
       0,
       kMax,
       {"save booster_buy 0/2147483647", "change 1 50->0 booster_buy",
        "change 100 2147483646->2147483647 booster_buy"}},
      {"zero cost", 50, 3, Coin, 0, Magnet, 1, false, 50, 3, {}},
      {"zero amount", 50, 3, Coin, 50, Magnet, 0, false, 50, 3, {}},
      {"unregistered reward", 50, 3, Coin, 50, 7, 1, false, 50, 3, {}},
      {"unregistered cost", 50, 3, 7, 1, Magnet, 1, false, 50, 3, {}},
      {"same item pays and receives",
       50,
       0,
       Coin,
       50,
       Coin,
       20,
       true,
       20,
       0,
       {"save booster_buy 20/0", "change 1 50->0 booster_buy", "change 1 0->20 booster_buy"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    SetBalances(row.coins, row.magnets);
    events.clear();
    EXPECT_EQ(Inventory::TryExchange(row.costId, row.cost, row.rewardId, row.amount, "booster_buy"), row.expected);
    EXPECT_EQ(Inventory::Get(Coin), row.coinsAfter);
    EXPECT_EQ(Inventory::Get(Magnet), row.magnetsAfter);
    EXPECT_EQ(events, row.events);
  }
}

// Amounts are summed per item before anything is applied: 100 and 50 coins become one change from
// 10 to 160, ahead of magnets because coins appeared first. The limit applies to that sum and
// refuses instead of capping: 10 + (kMax - 20) + 10 is exactly kMax and passes, while 11 in place
// of the last 10 goes one over and rejects the whole list, magnet included.
TEST_F(InventoryTest, GrantIsAllOrNothingInOneSave) {
  const struct {
    const char* name;
    std::int32_t coins;
    std::vector<Reward> rewards;
    bool expected;
    std::int32_t coinsAfter, magnetsAfter;
    Events events;
  } rows[] = {
      {"summed per item in order of first appearance",
       10,
       {{Coin, 100}, {Magnet, 2}, {Coin, 50}},
       true,
       160,
       2,
       {"step", "save purchase 160/2", "change 1 10->160 purchase", "change 100 0->2 purchase"}},
      {"empty list still runs the step and saves", 10, {}, true, 10, 0, {"step", "save purchase 10/0"}},
      {"zero amount", 10, {{Coin, 100}, {Magnet, 0}}, false, 10, 0, {}},
      {"negative amount", 10, {{Coin, -1}}, false, 10, 0, {}},
      {"unregistered id", 10, {{Coin, 100}, {7, 1}}, false, 10, 0, {}},
      {"total past the maximum", 10, {{Coin, kMax - 20}, {Magnet, 1}, {Coin, 11}}, false, 10, 0, {}},
      {"total exactly the maximum",
       10,
       {{Coin, kMax - 20}, {Coin, 10}},
       true,
       kMax,
       0,
       {"step", "save purchase 2147483647/0", "change 1 10->2147483647 purchase"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    SetBalances(row.coins, 0);
    // Each accepted row appends one "tx", so the list is emptied to let the size check below
    // expect exactly 1 or 0.
    SaveManager::Data()->grantedTransactions.clear();
    events.clear();
    // The step edits the record after the list has been accepted and before the save, so the
    // transaction and its reward land in the same write. For a refused list it must not run at
    // all.
    const bool result = Inventory::Grant(row.rewards, "purchase", [this](SaveData& record) {
      events.push_back("step");
      record.grantedTransactions.push_back("tx");
    });
    EXPECT_EQ(result, row.expected);
    EXPECT_EQ(Inventory::Get(Coin), row.coinsAfter);
    EXPECT_EQ(Inventory::Get(Magnet), row.magnetsAfter);
    EXPECT_EQ(events, row.events);
    EXPECT_EQ(SaveManager::Data()->grantedTransactions.size(), row.expected ? 1u : 0u);
  }
  // The step's change reached the file with the reward.
  EXPECT_EQ(SaveManager::FromJson(*testing::ReadText(SaveManager::PathMain()))->grantedTransactions,
            std::vector<std::string>{"tx"});
}

TEST_F(InventoryTest, NothingChangesBeforeTheSaveIsLoaded) {
  // Discards the record loaded by the constructor. Without one, reads give 0 and all four ways of
  // changing a balance return false.
  SaveManager::Reset();
  EXPECT_EQ(Inventory::Get(Coin), 0);
  EXPECT_FALSE(Inventory::Add(Coin, 5, "x"));
  EXPECT_FALSE(Inventory::TrySpend(Coin, 5, "x"));
  EXPECT_FALSE(Inventory::TryExchange(Coin, 5, Magnet, 1, "x"));
  EXPECT_FALSE(Inventory::Grant({{Coin, 5}}, "x"));
}

// Commas count from the right and the sign is not a digit, so -999 gets no comma. The minimum
// value is a case of its own because its positive counterpart does not fit in 32 bits.
TEST(UiKitTest, FormatCoins) {
  const struct {
    std::int32_t value;
    const char* text;
  } rows[] = {
      {0, "0"},
      {999, "999"},
      {1000, "1,000"},
      {1250, "1,250"},
      {1234567, "1,234,567"},
      {-1500, "-1,500"},
      {-999, "-999"},
      {kMax, "2,147,483,647"},
      {std::numeric_limits<std::int32_t>::min(), "-2,147,483,648"},
  };
  for (const auto& row : rows) EXPECT_EQ(UiKit::FormatCoins(row.value), row.text) << row.value;
}

// The game boots on a runtime, whose application settings take its frame rate.
class GameAppTest : public testing::PlayerDataFixture {
 protected:
  // Members are constructed before this body runs, so the systems go into a finished runtime. No
  // save is loaded here; Boot does that in the tests.
  GameAppTest() { engine::InstallStateSystems(runtime_); }

 private:
  engine::Runtime runtime_{std::make_unique<engine::ManualClock>()};
};

TEST_F(GameAppTest, BootLoadsTheSaveOnceAndSubscribesTheCoinToastOnce) {
  // The file has to exist before Boot, which reads it; the 40 coins checked below come from here.
  testing::WriteText(SaveManager::PathMain(), "{\"coins\":40,\"unlockedLevels\":3}");
  // Sets a value other than 60, so the later check proves that Boot set the rate.
  engine::Application::SetTargetFrameRate(-1);
  int replaced = 0;
  SaveManager::Replaced().Add(engine::Delegate<void()>::Lambda([&] { ++replaced; }));

  GameApp::Boot();
  GameApp::Boot();
  EXPECT_TRUE(GameApp::HasBooted());
  EXPECT_EQ(engine::Application::TargetFrameRate(), 60);
  EXPECT_EQ(replaced, 1);
  EXPECT_EQ(Inventory::Get(ItemIds::Coin), 40);
  EXPECT_EQ(StoreCatalogService::Source(), "fallback");
  GameApp::Reset();
  GameApp::Boot();  // as after a restart of the hook: still one subscription
  EXPECT_EQ(Inventory::Changed().Count(), 2u) << "the coin toast and the coin sound, once each";

  std::vector<std::string> names;
  for (const auto& step : GameApp::BootSteps()) names.push_back(step.name);
  // Compares names and order, so adding, renaming or moving a boot step means updating this list.
  EXPECT_EQ(names, (std::vector<std::string>{"frame_rate", "save", "store_catalog", "coin_toast", "sound"}));
}

// Five balance changes yield three requests: the spend and the "shop_magnet" gain add none. Each
// request carries its own gain, not the new balance, and the shared merge key lets them add up to
// 30 + 500 + 1250 = 1780.
TEST_F(GameAppTest, CoinGainsShowOneMergingToastAndNothingElseShows) {
  GameApp::Boot();
  Inventory::Add(ItemIds::Coin, 30, "level_win");
  Inventory::Add(ItemIds::Coin, 500, "purchase");
  Inventory::TrySpend(ItemIds::Coin, 100, "level_unlock");
  Inventory::Add(ItemIds::Magnet, 3, "shop_magnet");
  Inventory::Grant({{ItemIds::Coin, 1250}}, "redeem");

  const auto requests = Toast::TakeRequests();
  ASSERT_EQ(requests.size(), 3u);
  int sum = 0;
  for (const auto& request : requests) {
    const ToastOptions& o = *request.options;
    // The plain text stays empty because the wording comes from mergeText, which is given the
    // amount.
    EXPECT_EQ(request.text, "");
    EXPECT_EQ(o.mergeKey, "coin_gain");
    EXPECT_TRUE(o.persistAcrossScenes);
    EXPECT_EQ(o.anchor, ToastAnchor::Center);
    ASSERT_TRUE(o.mergeText);
    sum += o.mergeValue;
  }
  EXPECT_EQ(requests[0].options->mergeValue, 30);
  EXPECT_EQ(requests[1].options->mergeValue, 500);
  EXPECT_EQ(requests[2].options->mergeValue, 1250);
  // Merged, the first toast's text function reads the running total.
  EXPECT_EQ(requests[0].options->mergeText(30 + 500), "coin +530");
  EXPECT_EQ(requests[0].options->mergeText(sum), "coin +1,780");
  // Taking the requests also empties the queue.
  EXPECT_TRUE(Toast::PendingRequests().empty());
}

// The source string decides whether a magnet gain is announced: "redeem" and "purchase" are,
// "shop_magnet" and "booster_buy" are not.
TEST_F(GameAppTest, MagnetsFromAGiftCodeOrAPackSaySoAndOtherMagnetsDoNot) {
  GameApp::Boot();
  // Exactly enough for the two exchanges at 50 coins each.
  Inventory::Add(ItemIds::Coin, 100, "test");
  // Throws away the toast raised by that funding, which would otherwise come first in the list
  // below.
  Toast::TakeRequests();
  Inventory::TryExchange(ItemIds::Coin, 50, ItemIds::Magnet, 1, "shop_magnet");  // the shop has its own toast
  Inventory::TryExchange(ItemIds::Coin, 50, ItemIds::Magnet, 1, "booster_buy");  // used at once in the level
  Inventory::TrySpend(ItemIds::Magnet, 1, "booster_use");
  Inventory::Grant({{ItemIds::Magnet, 2}}, "redeem");
  Inventory::Grant({{ItemIds::Coin, 500}, {ItemIds::Magnet, 3}}, "purchase");

  const auto requests = Toast::TakeRequests();
  std::vector<std::string> shown;
  for (const auto& request : requests) {
    const ToastOptions& o = *request.options;
    ASSERT_TRUE(o.mergeText);
    // Passes the request's own value, giving the text it shows when nothing has been merged into
    // it.
    shown.push_back(o.mergeKey + " " + o.mergeText(o.mergeValue));
    EXPECT_TRUE(o.persistAcrossScenes);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"magnet_gain Magnet +2", "coin_gain coin +500", "magnet_gain Magnet +3"}));
  EXPECT_EQ(requests[0].options->mergeText(5), "Magnet +5") << "merged, the text reads the running total";
}

}  // namespace
}  // namespace quarvel
