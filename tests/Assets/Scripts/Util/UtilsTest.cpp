/*
 * Checks how a time in seconds becomes minutes-and-seconds text, including negative and
 * not-a-number input.
 */
#include "Util/Utils.h"

#include <gtest/gtest.h>

#include <limits>

namespace quarvel {
namespace {

TEST(UtilsTest, TimeToTextRoundsSecondsUp) {
  const struct {
    const char* name;
    float time;
    const char* expected;
  } cases[] = {
      {"five minutes", 300.0f, "5:00"},
      {"fraction rounds up", 125.2f, "2:06"},
      {"whole minute", 60.0f, "1:00"},
      {"just under a minute rounds to it", 59.2f, "1:00"},
      {"under a minute", 58.5f, "0:59"},
      {"last second", 0.3f, "0:01"},
      {"zero", 0.0f, "0:00"},
      {"single digit seconds padded", 65.0f, "1:05"},
      {"minutes not padded", 725.0f, "12:05"},
      {"negative reads as zero", -0.5f, "0:00"},
      {"not a number reads as zero", std::numeric_limits<float>::quiet_NaN(), "0:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(Utils::TimeToText(c.time), c.expected) << c.name;
}

}  // namespace
}  // namespace quarvel
