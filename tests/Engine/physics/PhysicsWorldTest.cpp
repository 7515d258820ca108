/*
 * Runs whole frames of a scene and checks how its bodies fall, rest, sleep, report contacts, and
 * join or leave the world. A test builds the scene with the fixture's MakeBowl and MakeBody,
 * advances it with Step or StepFor, then reads transforms, velocities and the world's counters.
 * Some changes show at once and others only after a frame, so the order of change, step and check
 * matters. Both backends run the same scenes, so resting places that come out of the solver are
 * checked against ranges instead of exact values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "PhysicsFixture.h"
#include "core/Time.h"
#include "physics/Physics.h"

namespace {

using namespace engine;
using quarvel::testing::ContactRecorder;
using quarvel::testing::TestShape;

using PhysicsWorlds = quarvel::testing::PhysicsFixture;

// The height ranges come from the half extents in MakeBody, with about 0.01 of slack. The box is
// 0.4 by 0.3 by 0.35, so its centre rests between 0.15 and 0.2 depending on the face it lands on.
// The capsule lies at 0.12 or stands at 0.25.
TEST_P(PhysicsWorlds, ADroppedBodyComesToRestOnTheBowlFloor) {
  const struct {
    const char* name;
    TestShape shape;
    float lowest, highest;  // where its centre may rest, by its extents
  } cases[] = {
      {"box", TestShape::Box, 0.14f, 0.21f},         {"sphere", TestShape::Sphere, 0.19f, 0.21f},
      {"capsule", TestShape::Capsule, 0.11f, 0.26f}, {"cylinder", TestShape::Cylinder, 0.07f, 0.21f},
      {"hull", TestShape::Hull, 0.1f, 0.21f},        {"compound", TestShape::Compound, 0.1f, 0.3f},
  };
  MakeBowl();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RigidBody& body = MakeBody(c.name, c.shape, {0.5f, 3.0f, -0.5f}, EulerDegrees(35, 20, 10));
    StepFor(6.0);
    const Vector3 p = body.GetTransform().Position();
    EXPECT_TRUE(InsideBowl(p)) << p.x << " " << p.y << " " << p.z;
    EXPECT_GE(p.y, c.lowest);
    EXPECT_LE(p.y, c.highest);
    EXPECT_LT(glm::length(body.Velocity()), 0.05f);
    EXPECT_TRUE(body.IsSleeping());
    // The next case drops its body at the same spot, so this one must be gone first or the next
    // would land on it and rest too high.
    SceneObject::Destroy(&body.Owner());
    Step();
  }
}

TEST_P(PhysicsWorlds, AHeapOf300SmallBodiesSettlesInsideTheBowl) {
  MakeBowl();
  auto& crib = SceneObject::Create("Crib");
  // A fixed seed gives both backends the same heap, and a failure can be repeated.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  const TestShape shapes[] = {TestShape::Box,      TestShape::Sphere, TestShape::Capsule,
                              TestShape::Cylinder, TestShape::Hull,   TestShape::Compound};
  std::vector<RigidBody*> bodies;
  for (int i = 0; i < 300; ++i) {
    // Spawned as a level spawns them: anywhere in a volume above the bowl, overlaps allowed.
    const Vector3 p{-1.5f + 3 * unit(random), 1.5f + 6 * unit(random), -1.5f + 3 * unit(random)};
    const Quaternion r = EulerDegrees(360 * unit(random), 360 * unit(random), 360 * unit(random));
    bodies.push_back(&MakeBody("o" + std::to_string(i), shapes[i % 6], p, r, &crib));
  }
  StepFor(10.0);
  int escaped = 0;
  float fastest = 0;
  for (RigidBody* b : bodies) {
    // InsideBowl also rejects a centre below the floor's top, so a body that sank through the
    // floor counts as escaped too.
    if (!InsideBowl(b->GetTransform().Position())) ++escaped;
    fastest = std::max(fastest, glm::length(b->Velocity()));
  }
  EXPECT_EQ(escaped, 0);
  EXPECT_LT(fastest, 0.1f);
  // The strictest of the checks: a single body still jittering in the heap keeps the count above
  // zero, even when it is slower than the 0.1 limit.
  EXPECT_EQ(world().AwakeBodyCount(), 0);
}

// Contacts are logged by the other object's name, so a whole vector compare catches a missing
// call, a repeated one and a wrong partner alike. The second box comes to rest about 0.45 high on
// the first and never reaches the floor, which is why the floor's log stays at one entry.
TEST_P(PhysicsWorlds, ContactBeginReachesBothSidesOncePerNewPair) {
  SceneObject& floor = *MakeBowl().Find("Floor");
  auto& floorLog = floor.AddComponent<ContactRecorder>();
  RigidBody& first = MakeBody("first", TestShape::Box, {0, 0.5f, 0});
  auto& firstLog = first.Owner().AddComponent<ContactRecorder>();
  // A second component on the same object hears the same contacts.
  auto& firstLog2 = first.Owner().AddComponent<ContactRecorder>();
  StepFor(3.0);
  EXPECT_EQ(floorLog.contacts, std::vector<std::string>{"first"});
  EXPECT_EQ(firstLog.contacts, std::vector<std::string>{"Floor"});
  EXPECT_EQ(firstLog2.contacts, std::vector<std::string>{"Floor"});

  // A body landing on the first begins a pair with it only; resting pairs do not repeat.
  RigidBody& second = MakeBody("second", TestShape::Box, {0, 1.0f, 0});
  auto& secondLog = second.Owner().AddComponent<ContactRecorder>();
  StepFor(3.0);
  EXPECT_EQ(firstLog.contacts, (std::vector<std::string>{"Floor", "second"}));
  EXPECT_EQ(secondLog.contacts, std::vector<std::string>{"first"});
  EXPECT_EQ(floorLog.contacts, std::vector<std::string>{"first"});

  // Lifted off and dropped again: a new pair.
  second.MovePosition({0, 1.0f, 0});
  StepFor(3.0);
  EXPECT_EQ(firstLog.contacts, (std::vector<std::string>{"Floor", "second", "second"}));
}

// Handlers run after the step, so they may change bodies; what they switch off hears no more.
class Disabler : public Component {
 public:
  int calls = 0;

 protected:
  // Switches its own object off while contacts are still being handed out, which is the hardest
  // moment for the code that delivers them.
  void OnContactBegin(SceneObject&) override {
    ++calls;
    Owner().SetActive(false);
  }
};

TEST_P(PhysicsWorlds, ContactHandlersMayChangeTheWorld) {
  SceneObject& floor = *MakeBowl().Find("Floor");
  auto& floorLog = floor.AddComponent<ContactRecorder>();
  RigidBody& body = MakeBody("body", TestShape::Sphere, {0, 0.5f, 0});
  auto& disabler = body.Owner().AddComponent<Disabler>();
  // Added after the disabler, so it would be next in line for the same contact. Its empty log
  // shows that delivery checks again before it calls a component.
  auto& after = body.Owner().AddComponent<ContactRecorder>();
  StepFor(2.0);
  EXPECT_EQ(disabler.calls, 1);
  EXPECT_TRUE(after.contacts.empty());
  // Which side of the pair hears first is left open: the floor may be told before the sphere
  // switches itself off, or not at all.
  EXPECT_LE(floorLog.contacts.size(), 1u);
  EXPECT_FALSE(body.InWorld());
}

// A substep is 1/60 s of scaled time. Two 1/60 frames at scale 2 make 4/60 s, so four substeps,
// while a 1/3 s frame would need twenty and is held to eight.
TEST_P(PhysicsWorlds, SubstepsFollowTheFramesGameTime) {
  MakeBowl();
  const struct {
    const char* name;
    float timeScale;
    std::vector<double> frames;
    std::int64_t substeps;
  } cases[] = {
      {"one per 1/60 frame", 1, {1 / 60.0, 1 / 60.0, 1 / 60.0}, 3},
      {"a long frame runs several", 1, {1 / 20.0}, 3},
      {"short frames accumulate", 1, {1 / 120.0, 1 / 120.0, 1 / 120.0, 1 / 120.0}, 2},
      {"time scale doubles them", 2, {1 / 60.0, 1 / 60.0}, 4},
      {"capped per frame", 1, {1 / 3.0}, 8},
      {"time scale 0 stops them", 0, {1 / 60.0, 1.0 / 30.0}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Time::SetTimeScale(c.timeScale);
    // This frame also runs under the new time scale before the count is taken, so its own substeps
    // stay out of the result.
    Step();  // the accumulator keeps less than one substep
    const std::int64_t before = world().SubStepCount();
    for (double frame : c.frames) Step(frame);
    EXPECT_EQ(world().SubStepCount() - before, c.substeps);
  }
}

TEST_P(PhysicsWorlds, TimeScaleZeroFreezesBodies) {
  MakeBowl();
  RigidBody& body = MakeBody("body", TestShape::Box, {0, 2, 0});
  body.SetVelocity({1, 0, 0});
  StepFor(0.1);
  Time::SetTimeScale(0);
  // The body is moving sideways and falling when time stops, so an exact match after a further
  // second shows that not even one substep ran.
  const Vector3 frozen = body.GetTransform().Position();
  StepFor(1.0);
  EXPECT_EQ(body.GetTransform().Position(), frozen);
  Time::SetTimeScale(1);
  StepFor(0.1);
  EXPECT_LT(body.GetTransform().Position().y, frozen.y - 0.05f);
}

TEST_P(PhysicsWorlds, VelocitiesCanBeReadAndSet) {
  // Without gravity or a bowl nothing else acts on the sphere, so its path follows from the set
  // velocity alone: 2 units per second for one second ends at x = 2.
  world().SetGravity({0, 0, 0});
  RigidBody& body = MakeBody("body", TestShape::Sphere, {0, 5, 0});
  // Set before the body first enters the simulation: kept and applied.
  body.SetVelocity({2, 0, 0});
  body.SetAngularVelocity({0, 1, 0});
  EXPECT_EQ(body.Velocity(), Vector3(2, 0, 0));
  StepFor(1.0);
  EXPECT_NEAR(body.GetTransform().Position().x, 2.0f, 0.01f);
  // The spin loses 5% per second to angular damping, so 1 becomes 0.95 after one second. The
  // linear speed checked below keeps its full value.
  EXPECT_NEAR(body.AngularVelocity().y, 1.0f * std::pow(0.95f, 1.0f), 0.01f);
  body.SetVelocity({0, 0, 0});
  body.AddImpulse({0, 0, 0.2f});  // mass 0.2: one unit per second
  StepFor(1.0);
  EXPECT_NEAR(body.GetTransform().Position().z, 1.0f, 0.02f);
  EXPECT_NEAR(body.Velocity().z, 1.0f, 1e-4f);
}

TEST_P(PhysicsWorlds, BodiesLeaveTheWorldWhenSwitchedOff) {
  MakeBowl();
  // Counted before the body exists, so the checks below don't depend on how many parts the bowl
  // has.
  const int bowlBodies = world().BodyCount();
  RigidBody& body = MakeBody("body", TestShape::Box, {0, 3, 0});
  Step();
  EXPECT_EQ(world().BodyCount(), bowlBodies + 1);
  EXPECT_TRUE(body.InWorld());
  // Three ways out of the world: through the rigid body, through its collider, or through the
  // whole object. Each must have the same effect, and its partner must undo it.
  const struct {
    const char* name;
    void (*off)(RigidBody&);
    void (*on)(RigidBody&);
  } cases[] = {
      {"rigid body disabled", [](RigidBody& b) { b.SetEnabled(false); }, [](RigidBody& b) { b.SetEnabled(true); }},
      {"collider disabled", [](RigidBody& b) { b.Owner().GetComponent<Collider>()->SetEnabled(false); },
       [](RigidBody& b) { b.Owner().GetComponent<Collider>()->SetEnabled(true); }},
      {"object deactivated", [](RigidBody& b) { b.Owner().SetActive(false); },
       [](RigidBody& b) { b.Owner().SetActive(true); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Lets the body pick up speed first, or keeping the velocity across the pause would prove
    // nothing.
    StepFor(0.2);
    const Vector3 stopped = body.GetTransform().Position();
    const Vector3 speed = body.Velocity();
    c.off(body);
    // Checked without a step in between: the body must leave at once, and not on the next frame.
    EXPECT_EQ(world().BodyCount(), bowlBodies);
    EXPECT_FALSE(body.InWorld());
    // The ray meets the floor once the body is out, so value() has a hit to read.
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}).value().object == &body.Owner());
    StepFor(0.5);
    EXPECT_EQ(body.GetTransform().Position(), stopped);
    // Back in the world, it carries on from where and how fast it left.
    c.on(body);
    EXPECT_EQ(body.Velocity(), speed);
    Step();
    EXPECT_EQ(world().BodyCount(), bowlBodies + 1);
    EXPECT_LT(body.GetTransform().Position().y, stopped.y);
    // Puts the body back up at rest, so the next case starts from the same height and doesn't
    // reach the floor.
    body.MovePosition({0, 3, 0});
    body.SetVelocity({0, 0, 0});
  }
  SceneObject::Destroy(&body.Owner());
  Step();
  EXPECT_EQ(world().BodyCount(), bowlBodies);
}

TEST_P(PhysicsWorlds, TakingABodyOutOfASleepingStackDropsWhatRestedOnIt) {
  MakeBowl();
  const struct {
    const char* name;
    void (*take)(RigidBody&);
  } cases[] = {
      {"destroyed", [](RigidBody& b) { SceneObject::Destroy(&b.Owner()); }},
      {"deactivated", [](RigidBody& b) { b.Owner().SetActive(false); }},
      {"rigid body disabled", [](RigidBody& b) { b.SetEnabled(false); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Three boxes 0.3 high, stacked on the floor.
    std::vector<RigidBody*> stack;
    for (int i = 0; i < 3; ++i)
      stack.push_back(&MakeBody("box" + std::to_string(i), TestShape::Box, {0, 0.15f + 0.3f * i, 0}));
    StepFor(4.0);
    // The stack has to be asleep before the middle box goes. Were it still awake, the top box
    // would fall anyway and the test would not show that the removal wakes it.
    ASSERT_EQ(world().AwakeBodyCount(), 0);
    const float top = stack[2]->GetTransform().Position().y;
    c.take(*stack[1]);
    StepFor(1.0);
    // The top box fell onto the bottom one instead of sleeping on in the air.
    EXPECT_NEAR(stack[2]->GetTransform().Position().y, top - 0.3f, 0.03f);
    SceneObject::Destroy(&stack[0]->Owner());
    SceneObject::Destroy(&stack[2]->Owner());
    // In the first case the middle box is already destroyed and its pointer must not be used
    // again. The other two only switched it off, so it still has to be cleared away.
    if (std::string(c.name) != "destroyed") SceneObject::Destroy(&stack[1]->Owner());
    Step();
  }
}

TEST_P(PhysicsWorlds, MovingObjectsInCodeMovesTheirBodies) {
  SceneObject& bowl = MakeBowl();
  RigidBody& body = MakeBody("body", TestShape::Box, {0, 0.2f, 0});
  StepFor(1.0);
  // A dynamic body moved in code is teleported there.
  body.GetTransform().SetPosition({1, 0.2f, 1});
  StepFor(0.5);
  EXPECT_NEAR(body.GetTransform().Position().x, 1.0f, 0.01f);
  // A static collider follows its object: the whole bowl moves out from under the body.
  bowl.GetTransform().SetPosition({0, 0, 20});
  StepFor(1.0);
  EXPECT_LT(body.GetTransform().Position().y, -2.0f);
  auto hit = Physics::Raycast({0, 10, 20}, {0, -1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object->Name(), "Floor");
  EXPECT_NEAR(hit->point.y, 0.0f, 1e-4f);
}

TEST_P(PhysicsWorlds, AKinematicBodyPushesButIsNotPushed) {
  MakeBowl();
  RigidBody& pusher = MakeBody("pusher", TestShape::Box, {-2, 0.2f, 0});
  pusher.SetKinematic(true);
  pusher.Owner().GetComponent<BoxCollider>()->SetSize({0.4f, 0.4f, 2.0f});
  RigidBody& pushed = MakeBody("pushed", TestShape::Box, {0, 0.2f, 0});
  StepFor(0.5);
  // Sixty moves of 0.05 carry the pusher from x = -2 to 1. Its front face then stands at 1.2, so
  // the pushed box must be past 1.1.
  for (int i = 0; i < 60; ++i) {
    pusher.MovePosition(pusher.GetTransform().Position() + Vector3(0.05f, 0, 0));
    Step();
  }
  EXPECT_NEAR(pusher.GetTransform().Position().x, 1.0f, 1e-4f);
  EXPECT_GT(pushed.GetTransform().Position().x, 1.1f);
}

// The fixture's constructor has already installed a world, so it is removed first. The fixture's
// world() is not updated by a later Install, so the test uses the reference that Install returns.
TEST_P(PhysicsWorlds, BodiesMadeBeforeTheWorldJoinIt) {
  PhysicsWorld::Uninstall();
  MakeBowl();
  RigidBody& body = MakeBody("body", TestShape::Sphere, {0, 2, 0});
  StepFor(0.5);
  EXPECT_EQ(body.GetTransform().Position().y, 2.0f);
  EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}));
  PhysicsWorld& world = PhysicsWorld::Install(runtime(), Settings());
  // Five bowl parts and the sphere, counted before any frame has run: Install itself takes in the
  // bodies that are already there.
  EXPECT_EQ(world.BodyCount(), 6);
  StepFor(2.0);
  EXPECT_NEAR(body.GetTransform().Position().y, 0.2f, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(Backends, PhysicsWorlds, quarvel::testing::PhysicsBackends, quarvel::testing::BackendName);

}  // namespace
