/*
 * One test runs three LocalServer instances over the same temporary folder: the first writes an
 * order, a gift code use and a snapshot, the second must read them back, and the third opens the
 * folder with a damaged server.json.
 */
#include "NativeSdk/LocalServer.h"

#include <gtest/gtest.h>

#include <fstream>

#include "EngineFixture.h"

namespace {

using nativesdk::LocalServer;

TEST(LocalServerTest, StateSurvivesARestartAndACorruptFileIsKeptAside) {
  quarvel::testing::TempFolder folder;
  std::string key;
  {
    LocalServer server(folder.Path());
    key = server.CreateVerifiedOrder("u1", "pack", "c1", "{\"1\":5}").transactionKey;
    // Finished with false, the order must stay listed for redelivery, which the second instance
    // checks.
    server.FinishOrder("u1", key, false);
    server.RecordGiftCodeUse("WELCOME", "u1");
    server.StoreCloudSnapshot("../u1", "{\"a\":1}");
  }
  {
    LocalServer server(folder.Path());
    ASSERT_EQ(server.OrdersToRedeliver("u1").size(), 1u);
    EXPECT_EQ(server.OrdersToRedeliver("u1")[0].transactionKey, key);
    EXPECT_TRUE(server.OrdersToRedeliver("u2").empty());
    EXPECT_FALSE(server.FinishOrder("u2", key, true));  // another account's order
    EXPECT_EQ(server.GiftCodeUses("WELCOME", "u1"), 1);
    EXPECT_EQ(server.CloudSnapshot("../u1"), "{\"a\":1}");
    // "../u1" and "u1" must stay separate accounts, so a snapshot stored under one must not
    // surface under the other.
    EXPECT_FALSE(server.CloudSnapshot("u1"));
    EXPECT_NE(server.CreateVerifiedOrder("u1", "pack", "c2", "{}").transactionKey, key);
  }
  // The temporary stream closes at the end of this statement, so the broken text is written out
  // before the next server opens.
  std::ofstream(folder.Path() / "server.json") << "{broken";
  LocalServer server(folder.Path());
  EXPECT_TRUE(server.OrdersToRedeliver("u1").empty());
  EXPECT_TRUE(std::filesystem::exists(folder.Path() / "server.json.corrupt"));
}

}  // namespace
