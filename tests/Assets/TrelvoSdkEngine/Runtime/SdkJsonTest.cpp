/*
 * Pins the exact text the JSON writer produces and the values PurchaseResult::Parse reads from a
 * payload. Writer results are compared as whole strings, so spacing and member order count as
 * well. Parse is tried both with unusable input, which must give defaults instead of an exception,
 * and with a full payload.
 */
#include <gtest/gtest.h>

#include "Runtime/Json.h"
#include "Runtime/PurchaseResult.h"

namespace {

using TrelvoSDK::Json;
using TrelvoSDK::PurchaseResult;

TEST(SdkJsonTest, ObjectWritesFlatPairsWithoutSpacesAndEscapesOnlyTextValues) {
  EXPECT_EQ(Json::Object({"ok", false, "errorCode", "CONFIG_INVALID"}),
            "{\"ok\":false,\"errorCode\":\"CONFIG_INVALID\"}");
  EXPECT_EQ(Json::Object({"a", nullptr, "n", 42, "d", 1.5, "t", true}), "{\"a\":null,\"n\":42,\"d\":1.5,\"t\":true}");
  EXPECT_EQ(Json::Object({"k\"", "say \"hi\"\\\n\r"}), "{\"k\"\":\"say \\\"hi\\\"\\\\\\n\\r\"}");
  EXPECT_EQ(Json::Object({}), "{}");
  // An odd number of items ends the process instead of throwing, hence the death test.
  EXPECT_DEATH(Json::Object({"odd"}), "Json.Object needs key/value pairs");
}

TEST(SdkJsonTest, EscapeTouchesOnlyBackslashQuoteAndLineBreaks) {
  EXPECT_EQ(Json::Escape("a\\b\"c\nd\re\tf/"), "a\\\\b\\\"c\\nd\\re\tf/");
}

TEST(SdkJsonTest, ParseOfEmptyOrMalformedPayloadsGivesDefaults) {
  // A member that is null counts as absent, so a null source still becomes "purchase".
  for (const char* text : {"{}", "", "{not json", "[1,2]", "{\"transactionKey\":null,\"source\":null}"}) {
    SCOPED_TRACE(text);
    const auto r = PurchaseResult::Parse(text);
    EXPECT_EQ(r.TransactionKey, "");
    EXPECT_EQ(r.AuthorityMode, "");
    EXPECT_EQ(r.ProductId, "");
    EXPECT_EQ(r.Source, "purchase");
    EXPECT_FALSE(r.RewardJson);
    EXPECT_FALSE(r.GrantId);
    EXPECT_FALSE(r.ProjectionJson);
  }
}

TEST(SdkJsonTest, ParseReadsEveryMemberAndWritesTheProjectionBackAsJson) {
  const auto r = PurchaseResult::Parse(
      R"({"transactionKey":"tk-1","source":"server_grant","authorityMode":"DIRECT_GAMECENTER","productId":"coins_100",)"
      R"("rewardJson":"{\"gold\":100}","grantId":7,"projection":{"coins": 220,"list":[1]}})");
  EXPECT_EQ(r.TransactionKey, "tk-1");
  EXPECT_EQ(r.Source, "server_grant");
  EXPECT_EQ(r.AuthorityMode, "DIRECT_GAMECENTER");
  EXPECT_EQ(r.ProductId, "coins_100");
  EXPECT_EQ(r.RewardJson, "{\"gold\":100}");
  // The payload holds the number 7, and it is read as text.
  EXPECT_EQ(r.GrantId, "7");
  // The space after the colon is gone: the projection is written anew, not cut out of the input.
  EXPECT_EQ(r.ProjectionJson, "{\"coins\":220,\"list\":[1]}");
  EXPECT_EQ(PurchaseResult::Parse(R"({"projection":null})").ProjectionJson, "null");
}

}  // namespace
