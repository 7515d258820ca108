/*
 * Takes one folder through four server instances in turn, to check what outlives a server that is
 * destroyed and built again on the same path. The first stores orders, gift code uses and an
 * upload, the second reads them back and finishes one redemption, and the third checks that this
 * finish was stored as well. The last finds an unreadable server.json and must start empty.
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
  std::string giftKey;
  {
    LocalServer server(folder.Path());
    key = server.CreateVerifiedOrder("u1", "pack", "c1", "{\"1\":5}").transactionKey;
    // Passing false leaves the order open, so the next instance must still list it for redelivery.
    server.FinishOrder("u1", key, false);
    giftKey = server.RecordGiftCodeUse("WELCOME", "u1", "{\"1\":200}").transactionKey;
    server.RecordGiftCodeUse("WELCOME", "u2", "{}");
    ASSERT_TRUE(server.CommitUpload("../u1", server.View("../u1"), "{\"a\":1}"));
  }
  {
    LocalServer server(folder.Path());
    ASSERT_EQ(server.OrdersToRedeliver("u1").size(), 1u);
    EXPECT_EQ(server.OrdersToRedeliver("u1")[0].transactionKey, key);
    EXPECT_TRUE(server.OrdersToRedeliver("u2").empty());
    EXPECT_FALSE(server.FinishOrder("u2", key, true));  // another account's order
    EXPECT_EQ(server.GiftCodeUses("WELCOME", "u1"), 1);
    // A use stays open, to be delivered again, until the game finishes it.
    ASSERT_EQ(server.RedemptionsToRedeliver("u1").size(), 1u);
    EXPECT_EQ(server.RedemptionsToRedeliver("u1")[0].transactionKey, giftKey);
    EXPECT_EQ(server.RedemptionsToRedeliver("u1")[0].rewardJson, "{\"1\":200}");
    EXPECT_FALSE(server.FinishRedemption("u2", giftKey));  // another account's
    EXPECT_TRUE(server.FinishRedemption("u1", giftKey));
    EXPECT_FALSE(server.FinishRedemption("u1", giftKey));
    EXPECT_EQ(server.CloudSnapshot("../u1"), "{\"a\":1}");
    // The upload under "../u1" must not show up under "u1", although the two ids differ only by
    // path characters.
    EXPECT_FALSE(server.CloudSnapshot("u1"));
    EXPECT_NE(server.CreateVerifiedOrder("u1", "pack", "c2", "{}").transactionKey, key);
  }
  {
    LocalServer server(folder.Path());
    EXPECT_TRUE(server.RedemptionsToRedeliver("u1").empty()) << "a finished redemption stays finished";
    EXPECT_EQ(server.RedemptionsToRedeliver("u2").size(), 1u);
  }
  // The temporary stream closes at the end of this statement, so the text is on file before the
  // next server reads it.
  std::ofstream(folder.Path() / "server.json") << "{broken";
  LocalServer server(folder.Path());
  EXPECT_TRUE(server.OrdersToRedeliver("u1").empty());
  EXPECT_TRUE(std::filesystem::exists(folder.Path() / "server.json.corrupt"));
}

}  // namespace
