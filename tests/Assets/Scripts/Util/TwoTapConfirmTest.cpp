/*
 * Feeds taps with given times to a TwoTapConfirm and checks which of them confirm. No real clock
 * is involved, so the edges of the window can be tested exactly.
 */
#include "Util/TwoTapConfirm.h"

#include <gtest/gtest.h>

#include <vector>

namespace quarvel {
namespace {

struct TapStep {
  double time;
  int subject;
  bool confirms;
};

// The default window is 3 s: armed at 10, a tap at 13 confirms and one at 13.01 arms anew.
// Confirming does not extend it, so in the fourth case the tap at 14 fails though the last one was
// at 12.
const struct {
  const char* name;
  std::vector<TapStep> taps;
} TapCases[] = {
    {"a second tap inside the window confirms", {{10, 0, false}, {12, 0, true}}},
    {"the window's end is inclusive", {{10, 0, false}, {13, 0, true}}},
    {"a tap after the window arms again", {{10, 0, false}, {13.01, 0, false}, {15, 0, true}}},
    {"a confirmation stays armed until the window ends",
     {{10, 0, false}, {11, 0, true}, {12, 0, true}, {14, 0, false}}},
    {"a tap on another subject arms for it", {{10, 4, false}, {11, 5, false}, {12, 4, false}, {12.5, 4, true}}},
};

TEST(TwoTapConfirmTest, TapsFollowTheRule) {
  for (const auto& c : TapCases) {
    SCOPED_TRACE(c.name);
    TwoTapConfirm confirm;
    for (const TapStep& tap : c.taps) EXPECT_EQ(confirm.Tap(tap.time, tap.subject), tap.confirms) << "at " << tap.time;
  }
}

TEST(TwoTapConfirmTest, DisarmEndsTheArmingAndTheWindowIsTheCallers) {
  TwoTapConfirm confirm(0.5);
  EXPECT_FALSE(confirm.Tap(1));
  EXPECT_TRUE(confirm.IsArmed(1.5));
  EXPECT_FALSE(confirm.IsArmed(1.51));
  confirm.Disarm();
  // 1.2 lies inside the window opened at 1, so only Disarm can make this false.
  EXPECT_FALSE(confirm.IsArmed(1.2));
  EXPECT_FALSE(confirm.Tap(1.3)) << "a tap after Disarm arms again";
  EXPECT_TRUE(confirm.Tap(1.4));

  TwoTapConfirm untilDisarmed(TwoTapConfirm::UntilDisarmed);
  EXPECT_FALSE(untilDisarmed.Tap(1));
  EXPECT_TRUE(untilDisarmed.Tap(1e9)) << "no time ends it";
  untilDisarmed.Disarm();
  EXPECT_FALSE(untilDisarmed.Tap(1e9));
}

}  // namespace
}  // namespace quarvel
