// Poses through a kept parent frame against the transforms' own calls: exactly equal, also after
// the parent or one of its ancestors moved.
#include "core/ParentFrameCache.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "core/SceneObject.h"

namespace {

using namespace engine;

using ParentFrames = quarvel::testing::EngineFixture;

// A turned, scaled and moved grandparent, a turned parent under it, two children under that.
struct Family {
  // Members are initialised in the order they are declared, so each parent must stand above the
  // objects that are made under it.
  SceneObject& grandparent = SceneObject::Create("grandparent");
  SceneObject& parent = SceneObject::Create("parent", &grandparent);
  SceneObject& first = SceneObject::Create("first", &parent);
  SceneObject& second = SceneObject::Create("second", &parent);

  Family() {
    // Uneven numbers on each level make it likely that a pose computed in another order of
    // operations differs in its last bits, which the exact comparisons then show.
    grandparent.GetTransform().SetLocalPosition({3.1f, -2.7f, 0.9f});
    grandparent.GetTransform().SetLocalRotation(EulerDegrees(17, 33, -8));
    grandparent.GetTransform().SetLocalScale({1.3f, 1.3f, 1.3f});
    parent.GetTransform().SetLocalPosition({0.4f, 1.1f, -0.6f});
    parent.GetTransform().SetLocalRotation(EulerDegrees(-41, 12, 77));
    first.GetTransform().SetLocalPosition({0.25f, 0.5f, 0.125f});
    second.GetTransform().SetLocalPosition({-0.7f, 0.3f, 0.2f});
    second.GetTransform().SetLocalRotation(EulerDegrees(5, 6, 7));
  }
};

void ExpectOwnPose(ParentFrameCache& frames, const Transform& t) {
  const auto [position, rotation] = frames.WorldPose(t);
  EXPECT_EQ(position, t.Position());
  EXPECT_EQ(rotation, t.Rotation());
}

TEST_F(ParentFrames, PosesAreExactlyThoseOfTheTransformsOwnCalls) {
  // Two families with equal values: ours is written through the cache, theirs through the
  // transform itself, so the stored local values can be compared as well as the world pose.
  Family ours, theirs;
  ParentFrameCache frames;
  // The grandparents cover the case of a transform without a parent, and one cache serves both
  // families, whose frames must not be mixed up.
  for (const Family* family : {&ours, &theirs})
    for (const SceneObject* object : {&family->grandparent, &family->parent, &family->first, &family->second})
      ExpectOwnPose(frames, object->GetTransform());

  const Vector3 to{1.5f, 0.25f, -2};
  const Quaternion turned = EulerDegrees(10, 20, 30);
  // The returned pose is checked against what the transform reports after the write, not against
  // the arguments, since going to local values and back can round.
  const auto [position, rotation] = frames.SetWorldPose(ours.first.GetTransform(), to, turned);
  theirs.first.GetTransform().SetPositionAndRotation(to, turned);
  EXPECT_EQ(ours.first.GetTransform().LocalPosition(), theirs.first.GetTransform().LocalPosition());
  EXPECT_EQ(ours.first.GetTransform().LocalRotation(), theirs.first.GetTransform().LocalRotation());
  EXPECT_EQ(position, theirs.first.GetTransform().Position());
  EXPECT_EQ(rotation, theirs.first.GetTransform().Rotation());
}

TEST_F(ParentFrames, AFrameIsTakenAgainOnceItsTransformOrAnAncestorMoved) {
  // Moving the grandparent changes the parent's world frame while the parent's own local values
  // stay the same.
  for (const bool ancestor : {false, true}) {
    SCOPED_TRACE(ancestor ? "the grandparent moved" : "the parent moved");
    Family family;
    ParentFrameCache frames;
    // Makes the cache take the parent's frame, so there is a kept one to go stale.
    frames.SetWorldPose(family.first.GetTransform(), {1, 2, 3}, EulerDegrees(0, 45, 0));
    SceneObject& moved = ancestor ? family.grandparent : family.parent;
    frames.SetWorldPose(moved.GetTransform(), {-4, 0.5f, 2}, EulerDegrees(30, 0, 60));
    // This object has not been passed to the cache before, but it shares the parent, so a stale
    // frame would give it a wrong pose.
    ExpectOwnPose(frames, family.second.GetTransform());
    ExpectOwnPose(frames, family.first.GetTransform());
  }
}

}  // namespace
