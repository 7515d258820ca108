/*
 * Tests that local and world values of transforms agree along a parent chain and across
 * reparenting, against numbers worked out by hand and compared with a small tolerance for
 * rounding, and checks sibling order and path lookup.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "core/SceneObject.h"

namespace {

using namespace engine;

void ExpectNear(Vector3 a, Vector3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

using Transforms = quarvel::testing::EngineFixture;

TEST_F(Transforms, ChildWorldValuesFollowTheParentChain) {
  auto& parent = SceneObject::Create("parent");
  parent.GetTransform().SetLocalPosition({10, 0, 0});
  parent.GetTransform().SetLocalRotation(EulerDegrees(0, 90, 0));
  parent.GetTransform().SetLocalScale({2, 2, 2});
  auto& child = SceneObject::Create("child", &parent);
  child.GetTransform().SetLocalPosition({1, 0, 0});
  // Rotating +x by 90 degrees about y gives -z; scaled by 2, offset by the parent.
  ExpectNear(child.GetTransform().Position(), {10, 0, -2});
  // Undoes the parent step by step: minus its position gives (-10, 0, 0), halved (-5, 0, 0),
  // turned back by 90 degrees (0, 0, -5).
  child.GetTransform().SetPosition({0, 0, 0});
  ExpectNear(child.GetTransform().LocalPosition(), {0, 0, -5});
}

TEST_F(Transforms, ReparentingKeepsWorldValuesOrLocalValues) {
  auto& a = SceneObject::Create("a");
  a.GetTransform().SetPosition({5, 5, 0});
  auto& b = SceneObject::Create("b");
  b.GetTransform().SetPosition({1, 2, 3});
  // With true the world position stays and the local one becomes (1, 2, 3) - (5, 5, 0) = (-4, -3,
  // 3). With false, below, those local values stay and, without a parent, become the world
  // position.
  b.SetParent(&a, true);
  ExpectNear(b.GetTransform().Position(), {1, 2, 3});
  ExpectNear(b.GetTransform().LocalPosition(), {-4, -3, 3});
  b.SetParent(nullptr, false);
  ExpectNear(b.GetTransform().Position(), {-4, -3, 3});
}

TEST_F(Transforms, SiblingOrderAndPaths) {
  auto& root = SceneObject::Create("root");
  auto& x = SceneObject::Create("x", &root);
  SceneObject::Create("y", &root);
  SceneObject::Create("deep", &x).SetActive(false);
  x.SetAsLastSibling();
  EXPECT_EQ(root.Child(0).Name(), "y");
  EXPECT_EQ(x.SiblingIndex(), 1);
  // The path leads to an inactive object, which Find still returns.
  EXPECT_NE(root.Find("x/deep"), nullptr);
  EXPECT_EQ(root.Find("x/none"), nullptr);
  EXPECT_EQ(root.ToString(), "root (SceneObject)");
}

}  // namespace
