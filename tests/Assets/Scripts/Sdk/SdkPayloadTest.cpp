/*
 * Checks how event payloads are read: Parse turns text into an object, and Str and Bool take
 * single fields from it, giving an empty string or false when a field is missing.
 */
#include "Sdk/SdkPayload.h"

#include <gtest/gtest.h>

namespace {

using quarvel::SdkPayload;

TEST(SdkPayloadTest, ParseGivesAnEmptyObjectForAnythingButAJsonObject) {
  for (const char* text : {static_cast<const char*>(nullptr), "", "{oops", "[1]", "42", "\"text\""}) {
    SCOPED_TRACE(text ? text : "null");
    EXPECT_TRUE(SdkPayload::Parse(text).empty());
  }
  EXPECT_EQ(SdkPayload::Parse("{\"a\":1}").size(), 1u);
}

// 9007199254740993 is 2^53 + 1, which a double cannot hold, so it comes out unchanged only if
// integers are never converted to double. Booleans are written with a capital letter.
TEST(SdkPayloadTest, StrWritesScalarsInInvariantForm) {
  const auto payload = SdkPayload::Parse(
      R"({"s":"x","i":-12,"big":9007199254740993,"d":2.5,"t":true,"f":false,"n":null,"rewardJson":"{\"gold\":5}"})");
  const struct {
    const char* key;
    const char* expected;
  } cases[] = {{"s", "x"}, {"i", "-12"},    {"big", "9007199254740993"},   {"d", "2.5"}, {"t", "True"}, {"f", "False"},
               {"n", ""},  {"missing", ""}, {"rewardJson", "{\"gold\":5}"}};
  for (const auto& c : cases) EXPECT_EQ(SdkPayload::Str(payload, c.key), c.expected) << c.key;
}

TEST(SdkPayloadTest, BoolIsTrueOnlyForTheLiteralTrue) {
  const auto payload = SdkPayload::Parse(R"({"ok":true,"s":"true","n":1,"f":false})");
  EXPECT_TRUE(SdkPayload::Bool(payload, "ok"));
  for (const char* key : {"s", "n", "f", "missing"}) EXPECT_FALSE(SdkPayload::Bool(payload, key)) << key;
}

}  // namespace
