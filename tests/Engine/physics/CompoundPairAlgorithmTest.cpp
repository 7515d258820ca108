// The narrow phase of compound bodies, through the world: every part holds up what rests on it,
// against a convex body or another compound's parts, and a part that comes into reach of another
// body after a long time apart meets it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "physics/Collider.h"

namespace {

using namespace engine;
using quarvel::testing::ContactRecorder;

class CompoundPairs : public quarvel::testing::PhysicsFixture {
 protected:
  // A body of two boxes side by side along its x, at ±offset, each of the given size.
  RigidBody& MakePlank(const std::string& name, Vector3 position, Quaternion rotation, float offset, Vector3 size) {
    auto& o = SceneObject::Create(name);
    o.GetTransform().SetPositionAndRotation(position, rotation);
    for (float x : {-offset, offset}) {
      auto& part = SceneObject::Create(name + "Part", &o);
      part.GetTransform().SetLocalPosition({x, 0, 0});
      part.AddComponent<BoxCollider>().SetSize(size);
    }
    auto& body = o.AddComponent<RigidBody>();
    body.SetMass(0.3f);
    return body;
  }
  static void MakePost(const char* name, Vector3 top) {
    auto& post = SceneObject::Create(name);
    post.GetTransform().SetPosition(top - Vector3(0, 0.2f, 0));
    post.AddComponent<BoxCollider>().SetSize({0.2f, 0.4f, 0.3f});
  }
};

TEST_P(CompoundPairs, APlankOfTwoPartsBridgesTwoPostsAndCarriesAnotherAcrossIt) {
  // Posts under the plank's ends only; the plank's parts leave a gap over its middle.
  MakePost("Left", {-0.6f, 0.4f, 0});
  MakePost("Right", {0.6f, 0.4f, 0});
  RigidBody& plank = MakePlank("Plank", {0, 0.6f, 0}, IdentityRotation(), 0.4f, {0.5f, 0.06f, 0.12f});
  // Across the plank's right part, its own parts overlapping in its middle.
  RigidBody& across = MakePlank("Across", {0.45f, 0.9f, 0}, EulerDegrees(0, 90, 0), 0.2f, {0.5f, 0.06f, 0.12f});
  StepFor(4.0);
  // Each rests on what is under it, give or take the margins of a few millimetres.
  EXPECT_NEAR(plank.GetTransform().Position().y, 0.43f, 0.015f);
  EXPECT_NEAR(across.GetTransform().Position().y, 0.49f, 0.02f);
  EXPECT_NEAR(across.GetTransform().Position().x, 0.45f, 0.05f);
  EXPECT_LT(glm::length(plank.Velocity()) + glm::length(across.Velocity()), 0.05f);
}

TEST_P(CompoundPairs, AFarPartMeetsABodyAfterALongTimeApart) {
  // A plank floating still, and a ball drifting slowly at its right part from well away.
  RigidBody& plank = MakePlank("Plank", {0, 1, 0}, IdentityRotation(), 0.4f, {0.3f, 0.2f, 0.2f});
  plank.SetUseGravity(false);
  auto& heard = plank.Owner().AddComponent<ContactRecorder>();
  auto& ballObject = SceneObject::Create("Ball");
  ballObject.GetTransform().SetPosition({1.6f, 1, 0});
  ballObject.AddComponent<SphereCollider>().SetRadius(0.1f);
  auto& ball = ballObject.AddComponent<RigidBody>();
  ball.SetMass(0.1f);
  ball.SetUseGravity(false);
  ball.SetLinearDamping(0);
  // Faster than the speed at which a body falls asleep.
  ball.SetVelocity({-0.8f, 0, 0});
  StepFor(0.8);
  ASSERT_TRUE(heard.contacts.empty());  // still 0.3 apart
  StepFor(1.5);
  EXPECT_EQ(heard.contacts, std::vector<std::string>{"Ball"});
  // It pushed the plank away from its part's face (0.55 right of the plank's centre) instead of
  // passing into it.
  EXPECT_LT(plank.GetTransform().Position().x, -0.02f);
  EXPECT_GT(ball.GetTransform().Position().x - plank.GetTransform().Position().x, 0.6f);
}

INSTANTIATE_TEST_SUITE_P(Backends, CompoundPairs, quarvel::testing::PhysicsBackends, quarvel::testing::BackendName);

}  // namespace
