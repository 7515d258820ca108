// The set of touching pairs: a pair is one pair in either order, survives the set's growth, and
// is gone after a clear.
#include "physics/internal/PairSet.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

using engine::PairSet;

TEST(PairSet, HoldsEachUnorderedPairOnceThroughGrowthAndClear) {
  PairSet set;
  EXPECT_FALSE(set.Contains(1, 2));
  EXPECT_TRUE(set.Insert(1, 2));
  EXPECT_FALSE(set.Insert(2, 1));
  EXPECT_TRUE(set.Contains(2, 1));
  EXPECT_FALSE(set.Contains(1, 3));
  // Enough pairs to grow the set several times, next to pairs it must not confuse them with.
  std::set<std::pair<int, int>> added{{1, 2}};
  for (int a = 0; a < 40; ++a)
    for (int b = a + 1; b < a + 25; b += 3) EXPECT_EQ(set.Insert(b, a), added.insert({a, b}).second) << a << " " << b;
  EXPECT_EQ(set.Size(), added.size());
  for (int a = 0; a < 40; ++a)
    for (int b = a + 1; b < a + 25; ++b) EXPECT_EQ(set.Contains(a, b), added.count({a, b}) == 1) << a << " " << b;
  // Ids at the ends of their range.
  EXPECT_TRUE(set.Insert(-5, 2147483647));
  EXPECT_TRUE(set.Contains(2147483647, -5));
  set.Clear();
  EXPECT_EQ(set.Size(), 0u);
  EXPECT_FALSE(set.Contains(1, 2));
  EXPECT_TRUE(set.Insert(1, 2));
}

}  // namespace
