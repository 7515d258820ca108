/*
 * Checks how a tappable object reacts to presses and contacts, how CalmingWall slows it and how
 * MatchersLibrary finds a template by kind. Most tests call DeliverPress or DeliverContactBegin
 * directly, so they need neither input nor a physics world. One test runs the real simulation to
 * show that touching objects get the same calls. Besides velocities, the tests count log lines
 * with "calmed down" to tell whether a contact was acted on.
 */
#include "Matchers/MatchingObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "EngineFixture.h"
#include "Matchers/CalmingWall.h"
#include "Matchers/MatchersLibrary.h"
#include "core/SceneObject.h"
#include "core/Template.h"
#include "physics/Collider.h"
#include "physics/PhysicsWorld.h"
#include "physics/RigidBody.h"

namespace quarvel {
namespace {

using engine::LogLevel;
using engine::RigidBody;
using engine::SceneObject;
using engine::Vector3;

class MatchingObjectTest : public testing::EngineFixture {
 protected:
  // Passing false for withBody gives an object that can be tapped but has no velocity to change,
  // the case the contact handlers must tolerate.
  MatchingObject& MakeObject(const char* name, MatchingType type, bool withBody = true) {
    auto& o = SceneObject::Create(name);
    auto& m = o.AddComponent<MatchingObject>();
    m.type = type;
    if (withBody) o.AddComponent<RigidBody>();
    return m;
  }
};

TEST_F(MatchingObjectTest, ReportsOnePressUntilUnclicked) {
  auto& apple = MakeObject("Apple", MatchingType::APPLE);
  std::vector<MatchingObject*> reported;
  apple.clickCallback = [&](MatchingObject& o) { reported.push_back(&o); };
  apple.DeliverPress();
  // isClicked is already set by the first press, so this one is dropped until Unclick clears it.
  apple.DeliverPress();
  EXPECT_EQ(reported.size(), 1u);
  EXPECT_TRUE(apple.isClicked);
  apple.Unclick();
  apple.DeliverPress();
  EXPECT_EQ(reported, (std::vector<MatchingObject*>{&apple, &apple}));
}

TEST_F(MatchingObjectTest, APressWithoutCallbackOnlyMarksIt) {
  auto& apple = MakeObject("Apple", MatchingType::APPLE);
  // The callback is an empty std::function here. Calling it would throw, so the press has to test
  // it first.
  apple.DeliverPress();
  EXPECT_TRUE(apple.isClicked);
}

TEST_F(MatchingObjectTest, AnotherObjectOfTheHeapStopsItDead) {
  auto& apple = MakeObject("Apple", MatchingType::APPLE);
  auto& cup = MakeObject("Cup", MatchingType::CUP);
  auto& floor = SceneObject::Create("Floor");
  auto* body = apple.Owner().GetComponent<RigidBody>();
  body->SetVelocity(Vector3(1, -2, 3));
  body->SetAngularVelocity(Vector3(4, 5, 6));

  // The floor has no MatchingObject, which is what tells it apart from the heap.
  apple.DeliverContactBegin(floor);
  EXPECT_EQ(body->Velocity(), Vector3(1, -2, 3)) << "contacts with anything else are ignored";
  EXPECT_EQ(log().Count(LogLevel::Info, "calmed down"), 0);

  // Only the apple is told of this contact, hence one log line. In the simulation both sides are
  // told and there are two.
  apple.DeliverContactBegin(cup.Owner());
  EXPECT_EQ(body->Velocity(), Vector3(0, 0, 0));
  EXPECT_EQ(body->AngularVelocity(), Vector3(0, 0, 0));
  EXPECT_EQ(log().Count(LogLevel::Info, "calmed down"), 1);
}

TEST_F(MatchingObjectTest, WithoutARigidBodyAContactDoesNothing) {
  auto& apple = MakeObject("Apple", MatchingType::APPLE, false);
  auto& cup = MakeObject("Cup", MatchingType::CUP);
  // The cup does have a body. What counts is the body of the object that receives the contact.
  apple.DeliverContactBegin(cup.Owner());
  EXPECT_EQ(log().Count(LogLevel::Info, "calmed down"), 0);
}

TEST_F(MatchingObjectTest, ObjectsFallingOntoEachOtherCalmDown) {
  engine::PhysicsWorld::Install(runtime());
  auto& floor = SceneObject::Create("Floor");
  // The floor box is 1 high, so its top lies at y = 0 and the lower sphere of radius 0.25 starts
  // resting on it. The upper one falls 1.25, from its underside at 1.75 to the top of the lower at
  // 0.5, well within the simulated time.
  floor.GetTransform().SetPosition(Vector3(0, -0.5f, 0));
  floor.AddComponent<engine::BoxCollider>().SetSize(Vector3(10, 1, 10));
  auto& lower = MakeObject("Lower", MatchingType::APPLE);
  lower.Owner().AddComponent<engine::SphereCollider>().SetRadius(0.25f);
  lower.Owner().GetTransform().SetPosition(Vector3(0, 0.25f, 0));
  auto& upper = MakeObject("Upper", MatchingType::CUP);
  upper.Owner().AddComponent<engine::SphereCollider>().SetRadius(0.25f);
  upper.Owner().GetTransform().SetPosition(Vector3(0, 2, 0));
  StepFor(1.5);
  // The touching pair calls both objects once.
  EXPECT_EQ(log().Count(LogLevel::Info, "calmed down"), 2);
}

TEST_F(MatchingObjectTest, CalmingWallSlowsTappableObjectsOnly) {
  auto& wall = SceneObject::Create("Wall").AddComponent<CalmingWall>();
  auto& apple = MakeObject("Apple", MatchingType::APPLE);
  auto* appleBody = apple.Owner().GetComponent<RigidBody>();
  appleBody->SetVelocity(Vector3(10, -20, 30));
  appleBody->SetAngularVelocity(Vector3(1, 2, 3));
  auto& rock = SceneObject::Create("Rock");
  auto& rockBody = rock.AddComponent<RigidBody>();
  rockBody.SetVelocity(Vector3(10, 0, 0));

  wall.DeliverContactBegin(apple.Owner());
  wall.DeliverContactBegin(rock);
  // The wall leaves a tenth of each component, so 10 becomes 1 and a spin of 3 becomes 0.3. The
  // rock has no MatchingObject and keeps its full speed.
  EXPECT_NEAR(appleBody->Velocity().x, 1.0f, 1e-5f);
  EXPECT_NEAR(appleBody->Velocity().y, -2.0f, 1e-5f);
  EXPECT_NEAR(appleBody->Velocity().z, 3.0f, 1e-5f);
  EXPECT_NEAR(appleBody->AngularVelocity().z, 0.3f, 1e-5f);
  EXPECT_EQ(rockBody.Velocity(), Vector3(10, 0, 0));
  // A tappable object without a body is left alone.
  auto& ghost = MakeObject("Ghost", MatchingType::CUP, false);
  // Nothing is left to measure here: the call only has to return without using a missing body.
  wall.DeliverContactBegin(ghost.Owner());
}

TEST_F(MatchingObjectTest, LibraryFindsTheFirstTemplateOfAKind) {
  const auto make = [](const char* name, MatchingType type) {
    return std::make_shared<engine::Template>(
        name, [type](SceneObject& root) { root.AddComponent<MatchingObject>().type = type; });
  };
  MatchersLibrary library;
  auto plain = std::make_shared<engine::Template>("Plain", [](SceneObject&) {});
  // The lookup has to get past a template without a MatchingObject and a null entry before it
  // reaches the first apple. The second apple must never be returned.
  library.Matchers = {plain, nullptr, make("Apple", MatchingType::APPLE), make("Cup", MatchingType::CUP),
                      make("Apple2", MatchingType::APPLE)};
  EXPECT_EQ(library.GetMatcherByType(MatchingType::APPLE), library.Matchers[2].get());
  EXPECT_EQ(library.GetMatcherByType(MatchingType::CUP), library.Matchers[3].get());
  EXPECT_EQ(library.GetMatcherByType(MatchingType::TOMATO), nullptr);
  EXPECT_EQ(library.GetMatcherByType(MatchingType::EMPTY), nullptr);
  EXPECT_TRUE(runtime().FindComponents<MatchingObject>(true).empty()) << "asking puts nothing in the scene";
}

}  // namespace
}  // namespace quarvel
