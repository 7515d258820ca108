/*
 * Checks that records become compact JSON and come back unchanged, and that unsuitable text is
 * refused with an error naming the member at fault. The sample records describe themselves through
 * VisitFields, which hands a visitor each member's name and a reference to it, so the order of
 * those calls is the order in the JSON. Tree holds Branch and Branch holds Leaf, which takes
 * numbers, texts, lists and an enum through several levels of nesting.
 */
#include "resources/RecordSerializer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using engine::RecordFormatError;
using engine::RecordSerializer;

// Written as its number, so Tomato appears as 28. None is 0 because a missing member reads as
// zero.
enum class Kind : std::int32_t { None = 0, Apple = 2, Tomato = 28 };

struct Leaf {
  std::int32_t itemId = 7;  // initialisers must not leak into reading
  std::int32_t amount = 9;
  template <class V>
  void VisitFields(V& v) {
    v("itemId", itemId);
    v("amount", amount);
  }
  bool operator==(const Leaf&) const = default;
};

struct Branch {
  std::string name = "branch";
  std::vector<Leaf> leaves;
  Kind kind = Kind::Apple;
  template <class V>
  void VisitFields(V& v) {
    v("name", name);
    v("leaves", leaves);
    v("kind", kind);
  }
  bool operator==(const Branch&) const = default;
};

struct Tree {
  std::int32_t version = 1;
  std::int64_t stamp = 0;
  std::uint64_t big = 0;
  bool on = true;
  double ratio = 0.0;
  std::vector<std::string> tags;
  std::vector<std::int32_t> counts;
  Branch branch;
  std::vector<Branch> branches;
  template <class V>
  void VisitFields(V& v) {
    v("version", version);
    v("stamp", stamp);
    v("big", big);
    v("on", on);
    v("ratio", ratio);
    v("tags", tags);
    v("counts", counts);
    v("branch", branch);
    v("branches", branches);
  }
  // Compares every member, so one left out of VisitFields would fail the round trip as soon as
  // SampleTree gave it a value other than its initialiser.
  bool operator==(const Tree&) const = default;
};

// Uses the limits of each integer type, which a detour through double would round, along with
// empty texts, empty lists and nested lists. No scalar member keeps its initialiser.
Tree SampleTree() {
  Tree t;
  t.version = -3;
  t.stamp = std::numeric_limits<std::int64_t>::min();
  t.big = std::numeric_limits<std::uint64_t>::max();
  t.on = false;
  t.ratio = 0.1;
  t.tags = {"a", ""};
  t.counts = {std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min()};
  t.branch = {"x", {{1, 500}}, Kind::Tomato};
  t.branches = {{"", {}, Kind::None}, {"y", {{100, 5}, {1, 0}}, Kind::Apple}};
  return t;
}

TEST(RecordSerializerTest, WritesCompactMembersInFieldOrderWithNestedRecordsAndLists) {
  EXPECT_EQ(RecordSerializer::ToJson(SampleTree()),
            "{\"version\":-3,\"stamp\":-9223372036854775808,\"big\":18446744073709551615,\"on\":false,"
            "\"ratio\":0.1,\"tags\":[\"a\",\"\"],\"counts\":[2147483647,-2147483648],"
            "\"branch\":{\"name\":\"x\",\"leaves\":[{\"itemId\":1,\"amount\":500}],\"kind\":28},"
            "\"branches\":[{\"name\":\"\",\"leaves\":[],\"kind\":0},"
            "{\"name\":\"y\",\"leaves\":[{\"itemId\":100,\"amount\":5},{\"itemId\":1,\"amount\":0}],\"kind\":2}]}");
}

TEST(RecordSerializerTest, RoundTripsExactly) {
  const Tree tree = SampleTree();
  EXPECT_EQ(RecordSerializer::FromJson<Tree>(RecordSerializer::ToJson(tree)), tree);
}

// 5e-324 is the smallest positive double and 1.7976931348623157e308 the largest finite one. A
// whole number loses its fraction, but negative zero keeps both sign and fraction.
TEST(RecordSerializerTest, DoublesUseTheShortestTextThatReadsBack) {
  const struct {
    const char* name;
    double value;
    const char* text;
  } rows[] = {
      {"tenth", 0.1, "0.1"},           {"whole", 2.0, "2"},
      {"negative zero", -0.0, "-0.0"}, {"third", 1.0 / 3.0, "0.3333333333333333"},
      {"tiny", 5e-324, "5e-324"},      {"huge", 1.7976931348623157e308, "1.7976931348623157e+308"},
  };
  for (const auto& row : rows) {
    Tree t;
    t.ratio = row.value;
    const std::string json = RecordSerializer::ToJson(t);
    // The comma closes the match: without it "0.1" would also be found in 0.10000000000000001. It
    // is there because tags follow ratio.
    EXPECT_NE(json.find(std::string("\"ratio\":") + row.text + ","), std::string::npos) << row.name << ": " << json;
    const double back = RecordSerializer::FromJson<Tree>(json).ratio;
    // -0.0 == 0.0 holds, so the equality below would miss a lost sign.
    EXPECT_EQ(std::signbit(back), std::signbit(row.value)) << row.name;
    EXPECT_EQ(back, row.value) << row.name;
  }
  Tree bad;
  // JSON has no way to write infinity, so writing throws instead of giving text that could not be
  // read.
  bad.ratio = std::numeric_limits<double>::infinity();
  EXPECT_THROW(RecordSerializer::ToJson(bad), RecordFormatError);
}

TEST(RecordSerializerTest, EscapesTextSoThatItReadsBack) {
  const struct {
    const char* name;
    // A std::string and not a char pointer, because one row holds a zero byte and needs its
    // length. Literals are split after \xFF so that the following b is not taken as another hex
    // digit.
    std::string text;
    std::string written;
    // Differs from text only where the bytes were not valid UTF-8. Each such byte becomes U+FFFD,
    // written EF BF BD: the cut sequence E2 82 gives two of them, the surrogate ED A0 80 three.
    std::string readBack;
  } rows[] = {
      {"quote and backslash", "a\"b\\c", "\"a\\\"b\\\\c\"", "a\"b\\c"},
      {"short escapes", "\n\r\t\b\f", "\"\\n\\r\\t\\b\\f\"", "\n\r\t\b\f"},
      {"other control bytes", std::string("\x01\x1f\0", 3), "\"\\u0001\\u001f\\u0000\"", std::string("\x01\x1f\0", 3)},
      {"utf-8 kept as is", "\xC3\xA9\xF0\x9F\x8D\x8E/", "\"\xC3\xA9\xF0\x9F\x8D\x8E/\"", "\xC3\xA9\xF0\x9F\x8D\x8E/"},
      {"stray byte replaced",
       "a\xFF"
       "b",
       "\"a\xEF\xBF\xBD"
       "b\"",
       "a\xEF\xBF\xBD"
       "b"},
      {"cut sequence replaced", "\xE2\x82", "\"\xEF\xBF\xBD\xEF\xBF\xBD\"", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"surrogate replaced", "\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"",
       "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const auto& row : rows) {
    Branch b;
    b.name = row.text;
    const std::string json = RecordSerializer::ToJson(b);
    // The rest of the text is fixed, since a default Branch has no leaves and the kind Apple,
    // which is 2.
    EXPECT_EQ(json, "{\"name\":" + row.written + ",\"leaves\":[],\"kind\":2}") << row.name;
    EXPECT_EQ(RecordSerializer::FromJson<Branch>(json).name, row.readBack) << row.name;
  }
}

TEST(RecordSerializerTest, MissingAndNullMembersReadAsZeroAndUnknownOnesAreIgnored) {
  const Tree t = RecordSerializer::FromJson<Tree>(
      "{\"extra\":{\"deep\":[1,2]},\"stamp\":5,\"tags\":null,\"branch\":{\"name\":\"n\"},\"more\":\"x\"}");
  // The initialiser is 1, so 0 shows that absent members are zeroed and do not keep their
  // defaults.
  EXPECT_EQ(t.version, 0);
  EXPECT_EQ(t.stamp, 5);
  EXPECT_FALSE(t.on);
  EXPECT_EQ(t.ratio, 0.0);
  EXPECT_TRUE(t.tags.empty());
  EXPECT_EQ(t.branch, (Branch{"n", {}, Kind::None}));

  // An empty object still makes an element, with 0 and 0 in place of the initialisers 7 and 9.
  const Branch empty = RecordSerializer::FromJson<Branch>("{\"leaves\":[{}]}");
  EXPECT_EQ(empty, (Branch{"", {Leaf{0, 0}}, Kind::None}));

  // Reading into a filled record must clear it first: nothing of the sample may survive, not even
  // in the nested branch.
  Tree into = SampleTree();
  RecordSerializer::FromJsonInto("{}", into);
  EXPECT_EQ(into, RecordSerializer::FromJson<Tree>("{}"));
  EXPECT_EQ(into.branch, (Branch{"", {}, Kind::None}));
}

TEST(RecordSerializerTest, RejectsTextThatIsNotARecordOfTheRightKinds) {
  const struct {
    const char* name;
    const char* json;
    // Members inside records are joined by dots and list elements carry an index from 0, so
    // "branches[1].leaves[0].amount" lies in the second branch.
    const char* message;  // part of the error text
  } rows[] = {
      {"empty", "", "parse error"},
      {"truncated", "{\"version\":1", "parse error"},
      {"trailing garbage", "{} x", "parse error"},
      {"array at top", "[]", "expected a JSON object"},
      {"null at top", "null", "expected a JSON object"},
      {"text for int", "{\"version\":\"1\"}", "member \"version\": expected an integer"},
      {"fraction for int", "{\"version\":1.5}", "member \"version\": expected an integer"},
      {"int32 overflow", "{\"version\":2147483648}", "member \"version\": expected an integer in range"},
      {"int32 underflow", "{\"version\":-2147483649}", "member \"version\": expected an integer in range"},
      {"int64 overflow", "{\"stamp\":9223372036854775808}", "member \"stamp\": expected an integer in range"},
      {"negative unsigned", "{\"big\":-1}", "member \"big\": expected an integer in range"},
      {"number for bool", "{\"on\":1}", "member \"on\": expected true or false"},
      {"object for list", "{\"tags\":{}}", "member \"tags\": expected a list"},
      {"number in text list", "{\"tags\":[\"a\",3]}", "member \"tags[1]\": expected a text"},
      {"list for record", "{\"branch\":[]}", "member \"branch\": expected an object"},
      {"deep member", "{\"branches\":[{},{\"leaves\":[{\"amount\":true}]}]}",
       "member \"branches[1].leaves[0].amount\": expected an integer"},
      {"invalid utf-8", "{\"tags\":[\"\xFF\"]}", "parse error"},
  };
  for (const auto& row : rows) {
    try {
      RecordSerializer::FromJson<Tree>(row.json);
      // Reached only when reading succeeded. Another exception type is not caught below and fails
      // the whole test.
      ADD_FAILURE() << row.name << ": no error";
    } catch (const RecordFormatError& error) {
      EXPECT_NE(std::string(error.what()).find(row.message), std::string::npos) << row.name << ": " << error.what();
    }
  }
}

struct Scale {
  float factor = 0;
  template <class V>
  void VisitFields(V& v) {
    v("factor", factor);
  }
};

TEST(RecordSerializerTest, AFloatBeyondItsRangeIsRefusedSinceItCouldNotBeWrittenBack) {
  try {
    // 1e300 fits a double but is beyond a float's largest value, about 3.4e38. Stored as a float
    // it would be infinity, which has no JSON form.
    RecordSerializer::FromJson<Scale>("{\"factor\":1e300}");
    ADD_FAILURE() << "no error";
  } catch (const RecordFormatError& error) {
    EXPECT_STREQ(error.what(), "member \"factor\": expected a number in range");
  }
  // Close to the limit but inside it, so it must be accepted and survive writing and reading.
  const Scale largest = RecordSerializer::FromJson<Scale>("{\"factor\":-3.4e38}");
  EXPECT_EQ(RecordSerializer::FromJson<Scale>(RecordSerializer::ToJson(largest)).factor, largest.factor);
}

}  // namespace
