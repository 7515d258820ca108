/*
 * Checks the two ways reward JSON becomes a list of item and amount pairs, and the merge that adds
 * one reward to such a list. The strict form takes a parsed value, stops at the first problem and
 * hands back an error with an empty list. The lenient form takes raw text, keeps the entries it
 * can use and may log a warning for what it drops. A table of rows drives one parameterized test
 * per form, and results are mostly compared as DescribeRewards text such as 1x500,100x3.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Json/MiniJson.h"
#include "Meta/RewardParser.h"
#include "core/Log.h"

namespace {

using engine::LogLevel;
using engine::ScopedLogCapture;
using quarvel::DescribeRewards;
using quarvel::MiniJson;
using quarvel::Reward;
using quarvel::RewardParser;

// GoogleTest puts this into the test's full name, so a row name must be unique in its table and
// hold only letters, digits or underscores.
template <class Row>
std::string RowName(const testing::TestParamInfo<Row>& row) {
  return row.param.name;
}

// ---------------------------------------------------------------------------------------------
// Strict (catalog) form

struct StrictCase {
  const char* name;
  const char* json;
  const char* rewards;  // DescribeRewards of the result, when it succeeds
  const char* error;    // the error, when it fails
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StrictCase. Without it a failure would show the struct as raw bytes.
void PrintTo(const StrictCase& row, std::ostream* out) { *out << row.name; }

// A key is read as a number before items are summed: "01" is item 1, so 5 + 7 gives 1x12 at the
// place where item 1 first appeared. 4294967297 is 2^32 + 1 and would wrap to item 1 in 32 bits,
// so it has to be refused as unknown. 2147483000 + 1000 is 2147484000, above the limit of
// 2147483647. Amount errors quote the key as written, which is why " 100 " keeps its spaces in the
// message.
const StrictCase StrictCases[] = {
    {"CoinAndMagnet", R"({"1":500,"100":3})", "1x500,100x3", nullptr},
    {"DocumentOrder", R"({"100":3,"1":500})", "100x3,1x500", nullptr},
    {"WhiteSpaceAroundKey", R"({" 100 ":2})", "100x2", nullptr},
    {"SignedKey", R"({"+1":2})", "1x2", nullptr},
    {"SameItemSummed", R"({"1":5,"01":7,"100":1})", "1x12,100x1", nullptr},
    {"LargestAmount", R"({"1":2147483647})", "1x2147483647", nullptr},
    {"EmptyObject", "{}", nullptr, "rewards must be a non-empty object"},
    {"List", R"([{"1":5}])", nullptr, "rewards must be a non-empty object"},
    {"Number", "5", nullptr, "rewards must be a non-empty object"},
    {"Null", "null", nullptr, "rewards must be a non-empty object"},
    {"UnregisteredId", R"({"2":5})", nullptr, "unknown item id '2'"},
    {"AliasNotAccepted", R"({"coin":5})", nullptr, "unknown item id 'coin'"},
    {"KeyBeyondInt32", R"({"4294967297":5})", nullptr, "unknown item id '4294967297'"},
    {"NegativeId", R"({"-1":5})", nullptr, "unknown item id '-1'"},
    {"ZeroAmount", R"({"1":0})", nullptr, "bad amount for item 1"},
    {"NegativeAmount", R"({"1":-5})", nullptr, "bad amount for item 1"},
    {"DoubleAmount", R"({"1":1.5})", nullptr, "bad amount for item 1"},
    {"WholeDoubleAmount", R"({"1":5.0})", nullptr, "bad amount for item 1"},
    {"TextAmount", R"({"1":"5"})", nullptr, "bad amount for item 1"},
    {"AmountBeyondInt32", R"({"1":2147483648})", nullptr, "bad amount for item 1"},
    {"BadAmountNamesKeyAsWritten", R"({" 100 ":true})", nullptr, "bad amount for item  100 "},
    {"OverflowOfSummedItem", R"({"1":2147483000,"01":1000})", nullptr, "reward overflow for item 1"},
    {"FirstProblemWins", R"({"1":5,"2":0,"100":0})", nullptr, "unknown item id '2'"},
};

class RewardParserStrictTest : public testing::TestWithParam<StrictCase> {};

TEST_P(RewardParserStrictTest, ParsesOrReportsTheFirstProblem) {
  const StrictCase& c = GetParam();
  // Both outputs start with leftovers. A parser that adds to the old list would show an extra 1x1
  // or an amount one too high, and one that leaves the error alone would show "stale".
  std::vector<Reward> rewards{{1, 1}};
  std::string error = "stale";
  const bool ok = RewardParser::ParseStrict(MiniJson::Parse(c.json), rewards, error);
  if (c.error == nullptr) {
    ASSERT_TRUE(ok) << error;
    // The rewards column is null in failing rows, so it may be read only in this branch.
    EXPECT_EQ(DescribeRewards(rewards), c.rewards);
    EXPECT_EQ(error, "");
  } else {
    EXPECT_FALSE(ok);
    EXPECT_EQ(error, c.error);
    // Entries accepted before the problem are dropped too: in FirstProblemWins the valid 1x5 must
    // not remain.
    EXPECT_TRUE(rewards.empty());
  }
}

// The row name ends the test's full name, as in
// Table/RewardParserStrictTest.ParsesOrReportsTheFirstProblem/List, which a filter can use to run
// a single row.
INSTANTIATE_TEST_SUITE_P(Table, RewardParserStrictTest, testing::ValuesIn(StrictCases), RowName<StrictCase>);

// ---------------------------------------------------------------------------------------------
// Server (lenient) form

struct ServerCase {
  const char* name;
  const char* json;
  // An empty string, not null, when nothing usable is found, since the test compares this column
  // for every row.
  const char* rewards;
  // The complete list of warnings in the order they are logged; an empty list means the input is
  // dropped or read silently.
  std::vector<std::string> warnings;
};

void PrintTo(const ServerCase& row, std::ostream* out) { *out << row.name; }

const ServerCase ServerCases[] = {
    {"PlainMap", R"({"1":100})", "1x100", {}},
    {"Aliases", R"({"coins":100,"magnet":2})", "1x100,100x2", {}},
    {"BoosterAliases", R"({"undo":1,"shuffle":3})", "101x1,102x3", {}},
    {"AliasesIgnoreCase", R"({"COINS":7})", "1x7", {}},
    {"AliasViaUnicodeLowerCase", "{\"CO\u0130N\":7}", "1x7", {}},
    {"RewardsWrapperSums", R"({"rewards":{"gold":50,"coin":25}})", "1x75", {}},
    {"RewardWrapperWithItemList",
     R"({"reward":[{"item_id":"coin","item_count":10},{"item_id":100,"item_count":1}]})",
     "1x10,100x1",
     {}},
    {"ItemMapWrapper", R"({"item_map":{"100":4}})", "100x4", {}},
    {"ItemMapCamelWrapper", R"({"itemMap":{"1":4}})", "1x4", {}},
    {"FirstWrapperWins", R"({"itemMap":{"1":1},"rewards":{"1":2}})", "1x2", {}},
    {"ItemsList", R"({"items":[{"item_id":1,"item_count":5},{"name":"x"}]})", "1x5", {}},
    {"ItemsNotAList", R"({"items":{"1":5},"1":5})", "", {}},
    {"ItemsSkipsNonObjects", R"({"items":[5,"x",null,[{"item_id":1,"item_count":5}]]})", "", {}},
    {"SingleItem", R"({"item_id":"Magnet","item_count":3})", "100x3", {}},
    {"ItemIdAsWholeDouble", R"({"item_id":1.0,"item_count":3})", "1x3", {}},
    {"ItemIdAsPaddedText", R"({"item_id":" 100","item_count":3})", "100x3", {}},
    {"ItemIdTrue", R"({"item_id":true,"item_count":3})", "", {"[Reward] unregistered reward key skipped: True"}},
    {"ItemIdNull", R"({"item_id":null,"item_count":3})", "", {"[Reward] unregistered reward key skipped: "}},
    {"ItemIdObject",
     R"({"item_id":{"a":1},"item_count":3})",
     "",
     {"[Reward] unregistered reward key skipped: {\"a\":1}"}},
    {"ItemIdDouble", R"({"item_id":1.5,"item_count":3})", "", {"[Reward] unregistered reward key skipped: 1.5"}},
    {"UnregisteredAndInvalid",
     R"({"gems":5,"1":0})",
     "",
     {"[Reward] unregistered reward key skipped: gems", "[Reward] invalid reward entry skipped: 1"}},
    {"NoMagnetsAlias", R"({"magnets":5})", "", {"[Reward] unregistered reward key skipped: magnets"}},
    {"UnregisteredNumericId", R"({"2":5})", "", {"[Reward] invalid reward entry skipped: 2"}},
    {"InvalidAmounts",
     R"({"1":5.0,"100":"3","coin":-1})",
     "",
     {"[Reward] invalid reward entry skipped: 1", "[Reward] invalid reward entry skipped: 100",
      "[Reward] invalid reward entry skipped: coin"}},
    {"OverflowKeepsEarlierSum",
     R"({"1":2147483000,"coin":1000,"gold":600,"magnet":1})",
     "1x2147483600,100x1",
     {"[Reward] reward overflow for item 1"}},
    {"ListsAtTopLevel", R"([{"1":5},[{"100":1}],{"coin":2}])", "1x7,100x1", {}},
    {"DepthThreeIsRead", R"([[[{"1":5}]]])", "1x5", {}},
    {"DepthFourIsIgnored", R"([[[[{"1":5}]]]])", "", {}},
    {"WrappersCountAsDepth", R"({"rewards":{"reward":{"rewards":{"1":5}}}})", "1x5", {}},
    {"WrappersBeyondDepth", R"({"rewards":{"reward":{"rewards":{"reward":{"1":5}}}}})", "", {}},
    {"WrapperWithUnusableValueWins", R"({"rewards":5,"1":10})", "", {}},
    {"EmptyObject", "{}", "", {}},
    {"Scalar", "42", "", {}},
    {"Null", "null", "", {}},
    {"EmptyText", "", "", {}},
    {"BlankText", " \n\t\u3000", "", {}},
    {"NotJson", "not json", "", {"[Reward] server reward unparsable, skipped"}},
    {"TruncatedJson", R"({"1":5)", "", {"[Reward] server reward unparsable, skipped"}},
};

class RewardParserServerTest : public testing::TestWithParam<ServerCase> {};

TEST_P(RewardParserServerTest, CollectsWhatItCanAndWarnsAboutTheRest) {
  const ServerCase& c = GetParam();
  // Must exist before ParseServer runs, or the warnings checked below would not be captured.
  ScopedLogCapture log;
  const std::vector<Reward> rewards = RewardParser::ParseServer(c.json);
  EXPECT_EQ(DescribeRewards(rewards), c.rewards);
  EXPECT_EQ(log->Lines(LogLevel::Warning), c.warnings);
  // Bad input from the server is reported as a warning at most, even when the text is not JSON.
  EXPECT_TRUE(log->Lines(LogLevel::Error).empty());
}

INSTANTIATE_TEST_SUITE_P(Table, RewardParserServerTest, testing::ValuesIn(ServerCases), RowName<ServerCase>);

// ---------------------------------------------------------------------------------------------
// Merge

TEST(RewardParser, MergeNeverChangesTheListPassedIn) {
  const std::vector<Reward> list{{1, 10}, {100, 2}};
  std::string error = "stale";

  const std::vector<Reward> summed = RewardParser::Merge(list, Reward{100, 3}, error);
  EXPECT_EQ(DescribeRewards(summed), "1x10,100x5");
  EXPECT_EQ(error, "");

  // An item not yet in the list goes to the end, so the order is that of arrival and not of id.
  const std::vector<Reward> appended = RewardParser::Merge({{100, 2}}, Reward{1, 4}, error);
  EXPECT_EQ(DescribeRewards(appended), "100x2,1x4");

  // 10 + 2147483647 does not fit, so the result is the list as it was, with the error set.
  const std::vector<Reward> overflow = RewardParser::Merge(list, Reward{1, 2147483647}, error);
  EXPECT_EQ(overflow, list);
  EXPECT_EQ(error, "reward overflow for item 1");

  // 10 + 2147483637 is exactly 2147483647, the largest amount allowed. The error left by the call
  // before must be cleared.
  const std::vector<Reward> exact = RewardParser::Merge(list, Reward{1, 2147483637}, error);
  EXPECT_EQ(DescribeRewards(exact), "1x2147483647,100x2");
  EXPECT_EQ(error, "");
  EXPECT_EQ(DescribeRewards(list), "1x10,100x2");
}

TEST(RewardParser, AliasesAreFixed) {
  const auto& aliases = RewardParser::Aliases();
  // The size check makes an added alias fail here, as the lookups below would not notice it.
  EXPECT_EQ(aliases.size(), 6u);
  EXPECT_EQ(aliases.at("gold"), 1);
  EXPECT_EQ(aliases.at("coin"), 1);
  EXPECT_EQ(aliases.at("coins"), 1);
  EXPECT_EQ(aliases.at("magnet"), 100);
  EXPECT_EQ(aliases.at("undo"), 101);
  EXPECT_EQ(aliases.at("shuffle"), 102);
}

TEST(Reward, DescribeJoinsItemAndAmount) {
  // The tables rely on this text form, so the separators and the empty result are pinned here.
  EXPECT_EQ(DescribeRewards({}), "");
  EXPECT_EQ(DescribeRewards({{1, 500}, {100, 5}}), "1x500,100x5");
}

}  // namespace
