/*
 * Checks the JSON reader and writer through their public calls, comparing exact error messages,
 * exact output text and the kinds of the values read. Two tables drive the parameterised tests:
 * one pairs bad texts with messages, the other pairs good texts with the form they serialise to,
 * which is then read and written again. The later tests build their inputs in loops or from seeded
 * random generators and compare the results with expectations worked out separately by small local
 * helpers. The seeds are constants, so a failing round comes up again on the next run. The tests
 * share only constant tables and stateless helpers, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "Json/MiniJson.h"

namespace {

using quarvel::FormatError;
using quarvel::JsonList;
using quarvel::JsonObject;
using quarvel::JsonValue;
using quarvel::MiniJson;

// GoogleTest appends this to the test's name, so a row's name has to be unique in its table and
// made of letters, digits and underscores.
template <class Row>
std::string RowName(const testing::TestParamInfo<Row>& row) {
  return row.param.name;
}

// Turns the outcome of a parse into a string that can be compared. A text that is accepted by
// mistake yields "<parsed>", which matches no expected message and so shows up as an ordinary
// mismatch. An exception of another type is not caught here and fails the test by itself.
std::string ParseError(std::string_view text) {
  try {
    MiniJson::Parse(text);
  } catch (const FormatError& error) {
    return error.what();
  }
  return "<parsed>";
}

// ---------------------------------------------------------------------------------------------
// Rejected texts: the exact message, positions in UTF-16 units.

struct ErrorCase {
  const char* name;
  // Built from a literal through a C string, so a zero byte in a row would cut the text short
  // there.
  std::string text;
  std::string message;
};

// Positions start at 0. In ["😀" x] the bracket is 0, the quote 1, the emoji 2 and 3, the closing
// quote 4 and the space 5, so the x is reported at 6. A wrong separator is reported where it
// stands, but a misspelt literal where the literal begins and a bad unicode escape at its
// backslash. Number errors carry no position and quote the whole run of characters that was taken
// as the number.
const ErrorCase ErrorCases[] = {
    {"Empty", "", "unexpected end"},
    {"AllWhite", " \t\r\n\v\f", "unexpected end"},
    {"OnlyUnicodeWhite", "\u3000\u00a0\u2028", "unexpected end"},
    {"TrailingAfterObject", "{} x", "trailing characters at 3"},
    {"TrailingAfterUnicodeWhite", "1\u00a0\u2029 x", "trailing characters at 4"},
    {"ZeroWidthSpaceIsNotWhite", "1\u200b", "trailing characters at 1"},
    {"LiteralFollowedByLetters", "truex", "trailing characters at 4"},
    {"LiteralFollowedByLettersInArray", "[truex]", "expected ',' or ']' at 5"},
    {"ArrayMissingSeparator", "[1 2]", "expected ',' or ']' at 3"},
    {"ArrayTrailingComma", "[1,]", "unexpected ']' at 3"},
    {"ArrayUnclosed", "[1", "unexpected end"},
    {"ArrayOpenOnly", "[", "unexpected end"},
    {"ObjectMissingColon", "{\"a\" 1}", "expected ':' at 5"},
    {"ObjectTrailingComma", "{\"a\":1,}", "expected key at 7"},
    {"ObjectKeyNotString", "{1:2}", "expected key at 1"},
    {"ObjectBadSeparator", "{\"a\":1;}", "expected ',' or '}' at 6"},
    {"ObjectMissingValue", "{\"a\":", "unexpected end"},
    {"ObjectKeyOnly", "{\"a\"", "unexpected end"},
    {"MisspeltNull", "nul", "expected null at 0"},
    {"MisspeltNullInside", "[1, 2, 3, 4, nul]", "expected null at 13"},
    {"MisspeltTrue", " tru", "expected true at 1"},
    {"MisspeltFalse", "[fals]", "expected false at 1"},
    {"UnexpectedCharacter", "@", "unexpected '@' at 0"},
    {"UnexpectedNonAscii", "[\u00e9]", "unexpected '\u00e9' at 1"},
    {"ByteOrderMarkIsNotWhite", "\ufeff{}", "unexpected '\ufeff' at 0"},
    {"PlusStartsNoValue", "+1", "unexpected '+' at 0"},
    {"PositionsCountUnitsOfBmpText", "[\"\u00e9\" x]", "expected ',' or ']' at 5"},
    {"PositionsCountSurrogatePairsAsTwo", "[\"\U0001F600\" x]", "expected ',' or ']' at 6"},
    {"PositionsCountEscapesAsWritten", "[\"\\u0041\" x]", "expected ',' or ']' at 10"},
    {"BadEscape", "\"a\\q\"", "bad escape \\q"},
    {"BadEscapeNonAscii", "\"\\\u00e9\"", "bad escape \\\u00e9"},
    {"BackslashAtEnd", "\"abc\\", "bad escape"},
    {"UnicodeEscapeTooShort", "\"\\u12\"", "bad unicode escape"},
    {"UnicodeEscapeTakesClosingQuote", "\"\\u123\"", "bad unicode escape at 1"},
    {"UnicodeEscapeNotHex", "[\"\\u12G4\"]", "bad unicode escape at 2"},
    {"UnterminatedString", "\"abc", "unterminated string"},
    {"UnterminatedAfterEscape", "\"\\n", "unterminated string"},
    {"LoneMinus", "-", "bad number -"},
    {"MinusBetweenDigits", "1-2", "bad number 1-2"},
    {"ExponentWithoutDigits", "[1e]", "bad number 1e"},
    {"TwoPoints", "1.2.3", "bad number 1.2.3"},
    {"DoubleMinus", "--1", "bad number --1"},
    {"UnicodeDigitIsReadButNotANumber", "\u0663", "bad number \u0663"},
    {"UnicodeDigitInsideNumber", "[1\u0663]", "bad number 1\u0663"},
    {"DoubleBeyondRange", "1e400", "bad number 1e400"},
    {"NegativeDoubleBeyondRange", "-1.5e309", "bad number -1.5e309"},
    // Long texts and keys still on the reader's stacks when it fails are freed (the sanitizers
    // see to that).
    {"FailureWithLongTextsPending",
     "{\"a_long_key_name_1\":[\"a text longer than fourteen bytes\",{\"k\":\"another text of some length\"},nul]}",
     "expected null at 94"},
};

class MiniJsonErrorTest : public testing::TestWithParam<ErrorCase> {};

TEST_P(MiniJsonErrorTest, FailsWithTheMessage) {
  const ErrorCase& c = GetParam();
  EXPECT_EQ(ParseError(c.text), c.message);
  // Starts as a number so that the null check below proves that a failed TryParse overwrites the
  // caller's value instead of leaving it alone.
  JsonValue value = JsonValue(1);
  EXPECT_FALSE(MiniJson::TryParse(c.text, value));
  EXPECT_TRUE(value.IsNull());
}

// Rows run as separate tests under names such as
// Table/MiniJsonErrorTest.FailsWithTheMessage/Empty, so one row can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Table, MiniJsonErrorTest, testing::ValuesIn(ErrorCases), RowName<ErrorCase>);

TEST(MiniJson, NullTextFails) {
  // The inner handler checks the message and rethrows, so the outer macro still sees the
  // exception. With the inner handler alone, a call that did not throw at all would pass
  // unnoticed.
  EXPECT_THROW(
      {
        try {
          MiniJson::Parse(static_cast<const char*>(nullptr));
        } catch (const FormatError& error) {
          EXPECT_STREQ(error.what(), "null json");
          throw;
        }
      },
      FormatError);
  JsonValue value = JsonValue("x");
  EXPECT_FALSE(MiniJson::TryParse(static_cast<const char*>(nullptr), value));
  EXPECT_TRUE(value.IsNull());
}

TEST(MiniJson, NestingIsBoundedWithAFormatError) {
  // Exactly MaxDepth open brackets are accepted and one more is refused. As positions start at 0,
  // the first bracket too many stands at index MaxDepth, which is the number expected in the
  // message.
  const int limit = MiniJson::MaxDepth;
  EXPECT_NO_THROW(MiniJson::Parse(std::string(limit, '[') + std::string(limit, ']')));
  EXPECT_EQ(ParseError(std::string(limit + 1, '[') + std::string(limit + 1, ']')),
            "nesting too deep at " + std::to_string(limit));
  std::string objects;
  for (int k = 0; k <= limit; ++k) {
    objects += "{\"a\":";
  }
  // One {"a": takes five units, so the first brace too many is at five times the limit. The text
  // is never closed, so this also shows that the depth is checked on the way in, before the
  // missing end is noticed.
  EXPECT_EQ(ParseError(objects), "nesting too deep at " + std::to_string(limit * 5));
  // Far deeper input must not reach the stack at all.
  EXPECT_EQ(ParseError(std::string(1'000'000, '[')), "nesting too deep at " + std::to_string(limit));
}

// ---------------------------------------------------------------------------------------------
// Accepted texts and what they serialise to.

struct RoundTripCase {
  const char* name;
  std::string text;
  // The exact output for the text. Unless the next field is set, this output must also read and
  // write back to itself.
  std::string serialized;
  // What the serialized text writes back as, when reading it changes the kind.
  const char* again = nullptr;
};

// GoogleTest finds these overloads by the argument's type and uses them to describe a row. Without
// them it would fall back to dumping the bytes of the struct.
void PrintTo(const RoundTripCase& row, std::ostream* out) { *out << row.name; }
void PrintTo(const ErrorCase& row, std::ostream* out) { *out << row.name; }

const RoundTripCase RoundTripCases[] = {
    {"MixedListWithWhiteSpace", "  {\"a\" : [1, 2.5, -3, true, null, \"x\"] }\n", "{\"a\":[1,2.5,-3,true,null,\"x\"]}"},
    {"DuplicateKeyKeepsFirstPositionLastValue", "{\"k\":1,\"k\":2,\"j\":3}", "{\"k\":2,\"j\":3}"},
    {"KeysDifferingInCase", "{\"Key\":1,\"key\":2}", "{\"Key\":1,\"key\":2}"},
    {"KeysDifferingOnlyInTheirLastByte",
     "{\"abcdefgh1\":1,\"abcdefgh2\":2,\"a_long_key_name_1\":3,\"a_long_key_name_2\":4}",
     "{\"abcdefgh1\":1,\"abcdefgh2\":2,\"a_long_key_name_1\":3,\"a_long_key_name_2\":4}"},
    {"RepeatedLongKey", "{\"a_long_key_name_1\":1,\"a_long_key_name_2\":2,\"a_long_key_name_1\":3}",
     "{\"a_long_key_name_1\":3,\"a_long_key_name_2\":2}"},
    {"EmptyContainers", "[{},[],{\"a\":{}}]", "[{},[],{\"a\":{}}]"},
    {"UnicodeWhiteBetweenTokens", "\u3000[\u20281,\u00a02\u0085]\u205f", "[1,2]"},
    {"WholeDouble", "1.0", "1"},
    {"EighteenDigits", "-999999999999999999", "-999999999999999999"},
    {"LargestInteger", "9223372036854775807", "9223372036854775807"},
    {"SmallestInteger", "-9223372036854775808", "-9223372036854775808"},
    {"IntegerBeyondRange", "9223372036854775808", "9.223372036854776E+18"},
    {"TwentyNines", "99999999999999999999", "1E+20"},
    {"LeadingZeros", "007", "7"},
    {"NegativeZeroInteger", "-0", "0"},
    {"NegativeZeroDouble", "-0.0", "-0", "0"},
    {"ExponentLower", "1e5", "100000"},
    {"ExponentUpper", "1E5", "100000"},
    {"ExponentPlus", "1e+5", "100000"},
    {"ScientificFrom15", "1e15", "1E+15"},
    {"FixedBelow15", "123456789012345.6", "123456789012345.6"},
    {"LargeMantissa", "1.2345678901234568e17", "1.2345678901234568E+17"},
    {"FiveDecimalPlacesIsScientific", "0.00001", "1E-05"},
    {"FourDecimalPlacesIsFixed", "0.0001", "0.0001"},
    {"SmallWithDigits", "-0.000015", "-1.5E-05"},
    {"ShortestForm", "0.1", "0.1"},
    {"ShortestOfSum", "0.30000000000000004", "0.30000000000000004"},
    {"LargestDouble", "1.7976931348623157e308", "1.7976931348623157E+308"},
    {"SmallestDenormal", "5e-324", "5E-324"},
    {"UnderflowReadsAsZero", "1e-400", "0"},
    {"NegativeUnderflow", "-1e-400", "-0", "0"},
    {"PointWithoutFraction", "1.", "1"},
    {"FractionWithoutInteger", "-.5", "-0.5"},
    {"ControlUnitEscapedLowerHex", "\"\\u0001\\u001F\"", "\"\\u0001\\u001f\""},
    {"RawControlCharacter",
     "\"a\x01"
     "b\"",
     "\"a\\u0001b\""},
    {"ShortEscapes", "\"\\b\\f\\n\\r\\t\\\"\\\\\\/\"", "\"\\u0008\\u000c\\n\\r\\t\\\"\\\\/\""},
    {"SlashAndNonAsciiUnchanged", "\"a/b \u00e9\u4e2d\U0001F600\"", "\"a/b \u00e9\u4e2d\U0001F600\""},
    {"EscapedBmpCharacter", "\"\\u00e9\\u4E2D\"", "\"\u00e9\u4e2d\""},
    {"EscapedSurrogatePairBecomesOneCharacter", "\"\\ud83d\\ude00\"", "\"\U0001F600\""},
    {"LoneHighSurrogateKeptAsUnit", "\"\\ud83dx\"", "\"\xed\xa0\xbdx\""},
    {"LoneLowSurrogateKeptAsUnit", "\"\\ude00\"", "\"\xed\xb8\x80\""},
    {"ReversedPairStaysTwoUnits", "\"\\ude00\\ud83d\"", "\"\xed\xb8\x80\xed\xa0\xbd\""},
    {"RawHalvesOfAPairCombine", "\"\xed\xa0\xbd\\ude00\"", "\"\U0001F600\""},
    {"MalformedByteReadsAsReplacement",
     "\"a\xff"
     "b\"",
     "\"a\ufffd"
     "b\""},
    {"TruncatedSequenceReadsAsReplacement", "\"\xe4\xb8\"", "\"\ufffd\ufffd\""},
    {"EscapedKey", "{\"\\u0041\":1}", "{\"A\":1}"},
};

class MiniJsonRoundTripTest : public testing::TestWithParam<RoundTripCase> {};

// The second pass compares texts and not values because the kind may change on the way: 1.0 is
// read as a double, written as 1, and then read as an integer that is again written as 1.
TEST_P(MiniJsonRoundTripTest, SerializesAndReadsBackTheSame) {
  const RoundTripCase& c = GetParam();
  const JsonValue value = MiniJson::Parse(c.text);
  const std::string text = MiniJson::Serialize(value);
  EXPECT_EQ(text, c.serialized);
  // The writer's output is itself valid input that writes back identically (-0 aside: it
  // reads back as the integer 0).
  EXPECT_EQ(MiniJson::Serialize(MiniJson::Parse(text)), c.again != nullptr ? c.again : text);
}

INSTANTIATE_TEST_SUITE_P(Table, MiniJsonRoundTripTest, testing::ValuesIn(RoundTripCases), RowName<RoundTripCase>);

// ---------------------------------------------------------------------------------------------
// Kinds

TEST(MiniJson, ReadsEachKind) {
  const JsonValue value = MiniJson::Parse("{\"a\" : [1, 2.5, -3, true, null, \"x\"] }");
  // The fatal checks come before the accesses that depend on them: the object before its members,
  // the pointer before it is followed, and the list's size before its elements are indexed.
  ASSERT_TRUE(value.IsObject());
  ASSERT_EQ(value.AsObject().size(), 1u);
  const JsonValue* a = value.Find("a");
  ASSERT_NE(a, nullptr);
  ASSERT_TRUE(a->IsList());
  const JsonList& list = a->AsList();
  ASSERT_EQ(list.size(), 6u);
  EXPECT_TRUE(list[0].IsInteger());
  EXPECT_EQ(list[0].AsInteger(), 1);
  EXPECT_TRUE(list[1].IsDouble());
  EXPECT_EQ(list[1].AsDouble(), 2.5);
  EXPECT_EQ(list[2].AsInteger(), -3);
  EXPECT_TRUE(list[3].IsBoolean());
  EXPECT_TRUE(list[3].AsBoolean());
  EXPECT_TRUE(list[4].IsNull());
  EXPECT_EQ(list[5].AsText(), "x");
}

// The spelling decides the kind before the value does. A point or an exponent makes a double even
// for a whole number such as 1e5. Plain digits make an integer as long as they fit 64 signed bits
// and a double once they do not, on the negative side too.
TEST(MiniJson, IntegerDoubleSplit) {
  const struct {
    const char* text;
    JsonValue::Kind kind;
  } cases[] = {
      {"1.0", JsonValue::Kind::Double},
      {"1", JsonValue::Kind::Integer},
      {"-3", JsonValue::Kind::Integer},
      {"1e5", JsonValue::Kind::Double},
      {"1E5", JsonValue::Kind::Double},
      {"9223372036854775807", JsonValue::Kind::Integer},
      {"9223372036854775808", JsonValue::Kind::Double},
      {"-9223372036854775809", JsonValue::Kind::Double},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MiniJson::Parse(c.text).GetKind(), c.kind) << c.text;
  }
  EXPECT_EQ(MiniJson::Parse("1e5").AsDouble(), 100000.0);
  // This value is 2 to the power 63, which a double holds exactly, so plain equality is enough
  // here.
  EXPECT_EQ(MiniJson::Parse("9223372036854775808").AsDouble(), 9223372036854775808.0);
  // A whole double writes without a point and so reads back as an integer.
  EXPECT_TRUE(MiniJson::Parse(MiniJson::Serialize(MiniJson::Parse("1.0"))).IsInteger());
}

TEST(MiniJson, EscapesGiveCodeUnits) {
  EXPECT_EQ(MiniJson::Parse("\"\\ud83d\\ude00\"").AsText(), "\U0001F600");
  // The expected string is built by count, because a literal "\0" converted to a string would be
  // empty.
  EXPECT_EQ(MiniJson::Parse("\"\\u0000\"").AsText(), std::string(1, '\0'));
  // A lone surrogate is one unit: the quote after it is at index 8.
  EXPECT_EQ(ParseError("[\"\\ud800\" x]"), "expected ',' or ']' at 10");
  // Lone surrogates stay what they were through any number of round trips.
  const JsonValue lone = MiniJson::Parse("[\"\\ud800\",\"a\\udfffb\"]");
  EXPECT_EQ(MiniJson::Parse(MiniJson::Serialize(lone)), lone);
}

// ---------------------------------------------------------------------------------------------
// Writer

TEST(MiniJson, SerializesBuiltValues) {
  JsonObject object;
  object.Set("name", "Coin pack");
  object.Set("price", 1.99);
  object.Set("count", 500);
  object.Set("flags", JsonList{true, false, nullptr});
  // Sets an existing key again. The output below shows that the new value takes the old one's
  // place, before flags, and that no second count member appears.
  object.Set("count", std::int64_t{-7});
  EXPECT_EQ(MiniJson::Serialize(JsonValue(std::move(object))),
            "{\"name\":\"Coin pack\",\"price\":1.99,\"count\":-7,\"flags\":[true,false,null]}");
}

// JSON has no spelling for NaN or the infinities. The bad number sits inside a list after a good
// one, so the error also has to come through from a nested value, and reaching the line after
// Serialize counts as a failure.
TEST(MiniJson, NonFiniteDoublesCannotBeSerialized) {
  for (const double d : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                         -std::numeric_limits<double>::infinity()}) {
    try {
      MiniJson::Serialize(JsonList{1, d});
      ADD_FAILURE() << "serialized " << d;
    } catch (const FormatError& error) {
      EXPECT_STREQ(error.what(), "cannot serialize non-finite double");
    }
  }
}

TEST(MiniJson, EveryFiniteDoubleReadsBackExactly) {
  std::mt19937_64 random(12345);
  int checked = 0;
  while (checked < 20000) {
    // Random bit patterns spread over the whole range of exponents, including denormals, where
    // random decimal values would cluster in a narrow band. Patterns that are NaN or infinite are
    // skipped without being counted, so 20000 finite values are still checked.
    const double d = std::bit_cast<double>(random());
    if (!std::isfinite(d)) {
      continue;
    }
    ++checked;
    const std::string text = MiniJson::Serialize(d);
    const JsonValue back = MiniJson::Parse(text);
    // A whole double below 1e15 is written without a point and comes back as an integer.
    // Converting it loses nothing, as integers of that size are well below 2 to the power 53.
    const double read = back.IsInteger() ? static_cast<double>(back.AsInteger()) : back.AsDouble();
    // -0 writes as "-0", which reads as the integer 0.
    const bool same = std::bit_cast<std::uint64_t>(read) == std::bit_cast<std::uint64_t>(d) || (d == 0 && read == 0);
    ASSERT_TRUE(same) << text;
  }
  // Fixed values around the places where the output changes form, such as 1e-5, 1e15 and the
  // double just under 1e15, which random bit patterns would hardly ever hit.
  for (const double d : {0.1, 1.0 / 3, 1e-5, 9.999999999999999e14, 1e15, 123.456, 2.0, 1e21}) {
    const JsonValue back = MiniJson::Parse(MiniJson::Serialize(d));
    EXPECT_EQ(back.IsInteger() ? static_cast<double>(back.AsInteger()) : back.AsDouble(), d);
  }
}

// Plain decimals of every length up to and beyond the reader's short path, each against the
// correctly rounded double.
TEST(MiniJson, DecimalsReadAsTheNearestDouble) {
  std::mt19937_64 random(777);
  for (int round = 0; round < 20000; ++round) {
    const int integerDigits = 1 + static_cast<int>(random() % 10);
    const int fractionDigits = static_cast<int>(random() % 10);
    std::string text = random() % 2 ? "-" : "";
    for (int k = 0; k < integerDigits; ++k) text += static_cast<char>('0' + random() % 10);
    // The point is added even when no fraction digits follow. A text such as "42." must still read
    // as a double, and the kind check below relies on that.
    text += '.';
    for (int k = 0; k < fractionDigits; ++k) text += static_cast<char>('0' + random() % 10);
    double expected = 0;
    // The standard library gives the correctly rounded result to compare with. The comparison is
    // made on bits, so a text like "-0.00" must come back as negative zero and not merely as
    // something equal to 0.
    std::from_chars(text.data(), text.data() + text.size(), expected);
    const JsonValue value = MiniJson::Parse(text);
    ASSERT_TRUE(value.IsDouble()) << text;
    ASSERT_EQ(std::bit_cast<std::uint64_t>(value.AsDouble()), std::bit_cast<std::uint64_t>(expected)) << text;
  }
}

// Doubles that are decimals of a few places, as prices and rates are, write as exactly those
// digits; the doubles next to them need all their digits, and every one reads back to itself.
TEST(MiniJson, ShortDecimalsWriteAsTheirDigits) {
  // m / 10^places as written by hand: digits, a point, no trailing zeros.
  const auto decimal = [](std::uint64_t m, int places) {
    std::string digits = std::to_string(m);
    // Pads with zeros so that at least one digit is left before the point: 5 with 2 places becomes
    // "005" and then "0.05". Trailing zeros are then stripped only as far as the point, so 1500
    // with 2 places ends as "15", and 100 with 0 places keeps its zeros.
    if (static_cast<int>(digits.size()) <= places) digits.insert(0, places + 1 - digits.size(), '0');
    digits.insert(digits.size() - places, ".");
    while (digits.back() == '0') digits.pop_back();
    if (digits.back() == '.') digits.pop_back();
    return digits;
  };
  // Compares bits after undoing the change of kind that whole numbers go through, so even a
  // difference in the last bit fails.
  const auto readsBack = [](double d) {
    const JsonValue back = MiniJson::Parse(MiniJson::Serialize(d));
    const double read = back.IsInteger() ? static_cast<double>(back.AsInteger()) : back.AsDouble();
    return std::bit_cast<std::uint64_t>(read) == std::bit_cast<std::uint64_t>(d);
  };
  std::mt19937_64 random(2027);
  constexpr double scale[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
  for (int round = 0; round < 10000; ++round) {
    const int places = static_cast<int>(random() % std::size(scale));
    // Mostly prices and rates; now and then as many digits as a double holds.
    const std::uint64_t m = 1 + random() % (round % 4 == 0 ? std::uint64_t{1} << 52 : 10'000'000);
    // Both operands are exact, since m stays within 2 to the power 52 and powers of ten up to 1e8
    // fit a double. The single division therefore rounds once and gives the double nearest to the
    // decimal that the helper spells out.
    const double d = static_cast<double>(m) / scale[places];
    // Outside this range the writer uses an exponent, which the helper does not produce. For
    // example, m = 1 with 8 places is 1e-8 and is skipped.
    if (d < 1e-4 || d >= 1e15) continue;
    for (const double value : {d, -d}) {
      // Below this bound, neighbouring decimals with the same number of places are more than four
      // doubles apart, so the digits of m / 10^places are the ones that identify the double.
      // Larger m are held only to reading back.
      if (m < std::uint64_t{1} << 50) {
        ASSERT_EQ(MiniJson::Serialize(value), (value < 0 ? "-" : "") + decimal(m, places))
            << m << " / " << scale[places];
      }
      ASSERT_TRUE(readsBack(value)) << MiniJson::Serialize(value);
      ASSERT_TRUE(readsBack(std::nextafter(value, 0.0))) << MiniJson::Serialize(std::nextafter(value, 0.0));
      // Twice the value lies further from zero for either sign, so this steps to the neighbour
      // away from zero while the line above steps towards it.
      ASSERT_TRUE(readsBack(std::nextafter(value, 2 * value))) << MiniJson::Serialize(std::nextafter(value, 2 * value));
    }
  }
  EXPECT_EQ(MiniJson::Serialize(JsonList{0.05, 4.99, 1500.5, 0.0001, 0.00001, 1e15, -0.0}),
            "[0.05,4.99,1500.5,0.0001,1E-05,1E+15,-0]");
}

// White space of any length before a token, across the reader's word boundaries, with or without
// Unicode white space or a character beyond ASCII after it.
TEST(MiniJson, WhiteSpaceRunsOfAnyLengthKeepPositions) {
  // The pattern's characters are one unit each, so the expected positions follow directly from n.
  // With n = 3 the text has a bracket at 0, white space at 1 to 3, the 1 at 4, white space at 5 to
  // 7 and the x at 8, which is 2 * n + 2.
  const std::string pattern = " \n\t\r        \n  ";
  for (std::size_t n = 0; n <= 40; ++n) {
    std::string white;
    for (std::size_t k = 0; k < n; ++k) white += pattern[k % pattern.size()];
    ASSERT_EQ(ParseError("[" + white + "1" + white + "x]"), "expected ',' or ']' at " + std::to_string(2 * n + 2)) << n;
    ASSERT_EQ(
        MiniJson::Parse("{" + white + "\"k\"" + white + ":" + white + "[" + white + "1" + white + "]" + white + "}"),
        MiniJson::Parse("{\"k\":[1]}"))
        << n;
    ASSERT_EQ(MiniJson::Parse("[" + white + "\u3000" + white + "1]").AsList()[0].AsInteger(), 1) << n;
    ASSERT_EQ(ParseError("[" + white + "\u00e9]"), "unexpected '\u00e9' at " + std::to_string(n + 1)) << n;
    // U+3000 takes three bytes but one unit, so it stands in for the 1 of the first check and the
    // expected position is the same.
    ASSERT_EQ(ParseError("[" + white + "\u3000" + white + "x]"), "unexpected 'x' at " + std::to_string(2 * n + 2)) << n;
  }
}

TEST(MiniJson, WhiteSpaceIsTheUnicodeClass) {
  const char32_t white[] = {0x20,   0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x85,   0xA0,  0x1680,
                            0x2000, 0x2005, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
  const char32_t notWhite[] = {0x00, 0x1C, 0x1F, 0x180E, 0x200B, 0x2060, 0xFEFF, 0x1D, 0xAD};
  // Encodes code points of up to three bytes, which is enough for the two lists above; one beyond
  // U+FFFF would need a fourth byte. U+3000, for example, becomes E3 80 80.
  const auto utf8 = [](char32_t cp) {
    std::string text;
    if (cp < 0x80) {
      text += static_cast<char>(cp);
    } else if (cp < 0x800) {
      text += static_cast<char>(0xC0 | (cp >> 6));
      text += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      text += static_cast<char>(0xE0 | (cp >> 12));
      text += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      text += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return text;
  };
  for (const char32_t cp : white) {
    EXPECT_EQ(MiniJson::Parse(utf8(cp) + "1" + utf8(cp)).AsInteger(), 1) << std::hex << static_cast<unsigned>(cp);
    EXPECT_TRUE(MiniJson::IsBlank(utf8(cp))) << std::hex << static_cast<unsigned>(cp);
  }
  for (const char32_t cp : notWhite) {
    // For U+0000 the text really ends in a zero byte, so the reader has to go by the string's
    // length and report that byte as a trailing character instead of stopping at it.
    EXPECT_EQ(ParseError("1" + utf8(cp)), "trailing characters at 1") << std::hex << static_cast<unsigned>(cp);
    EXPECT_FALSE(MiniJson::IsBlank(utf8(cp))) << std::hex << static_cast<unsigned>(cp);
  }
  EXPECT_TRUE(MiniJson::IsBlank(""));
}

// Texts built from bytes the reader and writer treat specially, in every position and next to each
// other, against a byte-by-byte account of what the writer must escape and of the units the
// reader must count.
TEST(MiniJson, TextsWithSpecialBytesAnywhereWriteEscapedAndReadBack) {
  // Holds quotes, control characters and sequences of one to four bytes. The byte 0x7f is in the
  // list because it is not escaped, unlike the control characters below 0x20.
  const std::string pieces[] = {"\x01", "\x1f", "\"", "\\", " ", "\x7f", "\t", "a", "\u00e9", "\u4e2d", "\U0001F600"};
  const auto escaped = [](const std::string& text) {
    std::string out = "\"";
    // Reading the bytes as unsigned matters: where char is signed, the bytes of é would be
    // negative, fall under the 0x20 test and be escaped.
    for (const unsigned char c : text) {
      if (c == '"' || c == '\\') {
        out += '\\';
        out += static_cast<char>(c);
      } else if (c == '\t') {
        // Tab is the only piece with a short escape. If newline or return were added to the
        // pieces, they would need a branch here as well, since the writer shortens those too.
        out += "\\t";
      } else if (c < 0x20) {
        static constexpr char hex[] = "0123456789abcdef";
        out += std::string("\\u00") + hex[c >> 4] + hex[c & 0xF];
      } else {
        out += static_cast<char>(c);
      }
    }
    return out + "\"";
  };
  const auto units = [](const std::string& text) {
    std::size_t count = 0;
    // Continuation bytes count as nothing, the lead byte of a four-byte sequence as two units and
    // any other byte as one. The emoji's F0 9F 98 80 thus gives 2 and é's C3 A9 gives 1.
    for (const unsigned char c : text) count += (c & 0xC0) != 0x80 ? ((c & 0xF8) == 0xF0 ? 2 : 1) : 0;
    return count;
  };
  std::mt19937 random(99);
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const int length = static_cast<int>(random() % 24);
    for (int k = 0; k < length; ++k) text += pieces[random() % std::size(pieces)];
    const std::string written = MiniJson::Serialize(JsonValue(text));
    ASSERT_EQ(written, escaped(text));
    ASSERT_EQ(MiniJson::Parse(written).AsText(), text) << written;
    JsonObject object;
    object.Set(text, 1);
    ASSERT_EQ(MiniJson::Serialize(JsonValue(std::move(object))), "{" + written + ":1}");
    // Counts the units of the written form, escapes included, because positions refer to the text
    // as it stands. The opening bracket before it and the space after it make up the added 2.
    ASSERT_EQ(ParseError("[" + written + " x]"), "expected ',' or ']' at " + std::to_string(units(written) + 2))
        << written;
  }
}

// ---------------------------------------------------------------------------------------------
// Objects

// Keys of every length up to beyond an inline text, with an escape or a character beyond ASCII
// at any place, read far from the end of the text and close to it: the same key either way,
// equal to itself as a repeated key, and the same positions after it.
TEST(MiniJson, KeysOfAnyLengthReadTheSameAnywhere) {
  // These three arrays go together by index: how a piece is written, what it reads as, and how
  // many units the written form takes. The escape for é takes 6 units where the raw character
  // takes 1, though both give the same key.
  const std::string specials[] = {"", "\\n", "\\u00e9", "\u00e9", "\u4e2d", "\U0001F600", "\\\""};
  const std::string decoded[] = {"", "\n", "\u00e9", "\u00e9", "\u4e2d", "\U0001F600", "\""};
  const std::size_t units[] = {0, 2, 6, 1, 1, 2, 2};
  for (std::size_t length = 0; length <= 17; ++length) {
    for (std::size_t s = 0; s < std::size(specials); ++s) {
      for (std::size_t at = 0; at <= length; ++at) {
        const std::string plain = std::string("abcdefghijklmnopq").substr(0, length);
        const std::string written = plain.substr(0, at) + specials[s] + plain.substr(at);
        const std::string key = plain.substr(0, at) + decoded[s] + plain.substr(at);
        JsonObject expected;
        expected.Set(key, 2);
        // The spaces after the closing brace do not change the result, but they move the key away
        // from the end of the input.
        for (const std::string tail : {"", "                    "}) {
          const std::string member = "\"" + written + "\":";
          // The two spellings of the key must be recognised as equal, leaving one member with the
          // later value 2. The expected object is copied because it is compared again for the
          // other tail.
          ASSERT_EQ(MiniJson::Parse("{" + member + "1," + member + "2}" + tail), JsonValue(JsonObject(expected)))
              << written << tail.size();
          // Beyond the key itself, the brace, two quotes, colon, digit and space come before the
          // x, which gives the constant 6.
          ASSERT_EQ(ParseError("{" + member + "1 x}" + tail),
                    "expected ',' or '}' at " + std::to_string(6 + length + units[s]))
              << written << tail.size();
        }
      }
    }
  }
}

TEST(JsonObject, LargeObjectsKeepOrderAndReplaceInPlace) {
  std::string text = "{";
  for (int k = 0; k < 200; ++k) {
    text += "\"k" + std::to_string(k) + "\":" + std::to_string(k) + ",";
  }
  // Repeats two keys from the middle. The size must stay 200 and the loop below must still meet k0
  // to k199 in order, so the new values have to land in the old places.
  text += "\"k3\":\"again\",\"k150\":null}";
  JsonValue value = MiniJson::Parse(text);
  JsonObject& object = value.AsObject();
  ASSERT_EQ(object.size(), 200u);
  EXPECT_EQ(object.Find("k3")->AsText(), "again");
  EXPECT_TRUE(object.Find("k150")->IsNull());
  EXPECT_EQ(object.Find("k199")->AsInteger(), 199);
  EXPECT_EQ(object.Find("K1"), nullptr);
  int index = 0;
  for (const quarvel::JsonMember& member : object) {
    EXPECT_EQ(member.key, "k" + std::to_string(index++));
  }
  // Removing the first member shifts the rest, so the lookup of k199 afterwards checks that
  // members can still be found at their new places. Setting k0 again then adds it at the end, as a
  // removed key does not keep its old position.
  EXPECT_TRUE(object.Remove("k0"));
  EXPECT_FALSE(object.Remove("k0"));
  EXPECT_EQ(object.begin()->key, "k1");
  EXPECT_EQ(object.Find("k199")->AsInteger(), 199);
  object.Set("k0", 0);
  EXPECT_EQ(object.size(), 200u);
  EXPECT_EQ((object.end() - 1)->key, "k0");
}

}  // namespace
