/*
 * Builds triples from three named icons and checks that they behave as plain values, with
 * equality, hash, copy, unpacking and text following the icons and their order.
 */
#include "Logic/MatchedThree.h"

#include <gtest/gtest.h>

#include <optional>
#include <unordered_set>

#include "../LevelFixture.h"

namespace quarvel {
namespace {

class MatchedThreeTest : public testing::LevelFixture {};

TEST_F(MatchedThreeTest, ValueEqualityHashAndText) {
  MatchingFlyingIcon& a = NewIcon(MatchingType::APPLE);
  MatchingFlyingIcon& b = NewIcon(MatchingType::APPLE);
  MatchingFlyingIcon& c = NewIcon(MatchingType::APPLE);
  a.Owner().SetName("A");
  b.Owner().SetName("B");
  c.Owner().SetName("C");
  const MatchedThree three(&a, &b, &c);
  const MatchedThree same(&a, &b, &c);
  const MatchedThree other(&c, &b, &a);
  EXPECT_EQ(three, same);
  EXPECT_TRUE(three.Equals(same));
  EXPECT_NE(three, other);
  EXPECT_EQ(three.Hash(), same.Hash());
  EXPECT_NE(three.Hash(), other.Hash());
  EXPECT_EQ(three.Clone(), three);
  // The set needs hash and equality to agree: three and same fall together, while other, with the
  // same icons in reverse order, stays apart, so two remain.
  std::unordered_set<MatchedThree> set{three, same, other};
  EXPECT_EQ(set.size(), 2u);

  MatchingFlyingIcon *l = nullptr, *m = nullptr, *r = nullptr;
  three.Deconstruct(l, m, r);
  EXPECT_EQ(l, &a);
  EXPECT_EQ(m, &b);
  EXPECT_EQ(r, &c);

  EXPECT_EQ(
      three.ToString(),
      "MatchedThree { left = A (MatchingFlyingIcon), mid = B (MatchingFlyingIcon), right = C (MatchingFlyingIcon) }");
  // A null icon prints as nothing between its separators, so a partly filled triple still has a
  // text.
  EXPECT_EQ(MatchedThree(&a, nullptr, &c).ToString(),
            "MatchedThree { left = A (MatchingFlyingIcon), mid = , right = C (MatchingFlyingIcon) }");

  const std::optional<MatchedThree> none, alsoNone, some = three;
  EXPECT_TRUE(none == alsoNone);
  EXPECT_FALSE(none == some);
  EXPECT_TRUE(some == three);
}

}  // namespace
}  // namespace quarvel
