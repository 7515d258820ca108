// The narrow phase of hull pairs, through the world: a pair it keeps apart without queries must
// still meet when the bodies close the gap, by moving or by turning, and a touching pair must
// keep holding the body up while it creeps over the other.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "physics/Collider.h"

namespace {

using namespace engine;
using quarvel::testing::ContactRecorder;

class HullPairs : public quarvel::testing::PhysicsFixture {
 protected:
  // A box-like hull of the given half extents.
  static ConvexHullCollider& AddHull(SceneObject& o, Vector3 half) {
    std::vector<Vector3> corners;
    for (int i = 0; i < 8; ++i)
      corners.push_back({i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z});
    auto& hull = o.AddComponent<ConvexHullCollider>();
    hull.SetPoints(corners);
    return hull;
  }
  // That hull as a dynamic body without gravity or damping.
  RigidBody& MakeHullBody(const std::string& name, Vector3 half, Vector3 position) {
    auto& o = SceneObject::Create(name);
    o.GetTransform().SetPosition(position);
    AddHull(o, half);
    auto& body = o.AddComponent<RigidBody>();
    body.SetMass(0.2f);
    body.SetUseGravity(false);
    body.SetLinearDamping(0);
    body.SetAngularDamping(0);
    return body;
  }
};

TEST_P(HullPairs, ApartPairsMeetWhenTheGapCloses) {
  // The mover is a rod half a unit long each way, lying along x; the target a cube below the
  // reach of its tips, 0.45 above the rod's centre.
  const struct {
    const char* name;
    Vector3 start, velocity, angularVelocity;
  } cases[] = {
      {"the rod flies at the other", {-0.9f, 0.6f, 0}, {2, 0, 0}, {0, 0, 0}},
      // Its centre stays put; only its tips sweep into the other.
      {"the rod turns into the other", {0, 0, 0}, {0, 0, 0}, {0, 0, 6}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RigidBody& target = MakeHullBody("Target", {0.15f, 0.15f, 0.15f}, {0, 0.6f, 0});
    RigidBody& mover = MakeHullBody("Mover", {0.5f, 0.04f, 0.04f}, c.start);
    auto& heard = target.Owner().AddComponent<ContactRecorder>();
    // Apart for a while first, so the pair is kept without queries when the motion starts.
    StepFor(0.5);
    ASSERT_TRUE(heard.contacts.empty());
    mover.SetVelocity(c.velocity);
    mover.SetAngularVelocity(c.angularVelocity);
    StepFor(1.0);
    EXPECT_EQ(heard.contacts, std::vector<std::string>{"Mover"});
    // The target was knocked away, not passed through.
    EXPECT_GT(glm::length(target.Velocity()), 0.05f);
    if (c.velocity.x > 0) {
      EXPECT_GT(target.GetTransform().Position().x, mover.GetTransform().Position().x);
    }
    SceneObject::Destroy(&target.Owner());
    SceneObject::Destroy(&mover.Owner());
    Step();
  }
}

TEST_P(HullPairs, ACreepingBodyStaysOnTheHullItRestsOn) {
  // A hull slab as the ground, and a hull box on it pushed slowly sideways and turning, a
  // millimetre or less per substep, for four seconds.
  auto& ground = SceneObject::Create("Ground");
  ground.GetTransform().SetPosition({0, -0.1f, 0});
  // Without friction, so that the push is all the motion there is.
  AddHull(ground, {2, 0.1f, 2}).SetFriction(0);
  RigidBody& box = MakeHullBody("Box", {0.2f, 0.1f, 0.15f}, {0, 0.1f, 0});
  box.Owner().GetComponent<ConvexHullCollider>()->SetFriction(0);
  box.SetUseGravity(true);
  StepFor(1.0);
  // Its centre at 0.1 with the bottom on the slab's top, give or take the two hulls' margins of
  // 1 cm each.
  ASSERT_NEAR(box.GetTransform().Position().y, 0.11f, 0.01f);
  float lowest = 1, highest = 0;
  for (int frame = 0; frame < 240; ++frame) {
    box.SetVelocity({0.03f, box.Velocity().y, 0.02f});
    box.SetAngularVelocity({0, 0.05f, 0});
    Step();
    lowest = std::min(lowest, box.GetTransform().Position().y);
    highest = std::max(highest, box.GetTransform().Position().y);
  }
  EXPECT_GT(box.GetTransform().Position().x, 0.1f);  // it did creep
  // Pushed, it rides a few millimetres deeper into the margins, as with Bullet's own narrow
  // phase; a contact kept too long lets it sink through.
  EXPECT_GT(lowest, 0.1f);
  EXPECT_LT(highest, 0.125f);
}

// Capsules and cylinders meet each other and boxes through the same algorithm as hulls: each
// comes to rest on the other's top, at the height the two shapes give, and stays there.
TEST_P(HullPairs, CapsulesAndCylindersRestOnEachOtherAndOnBoxes) {
  enum class Kind { Box, Capsule, Cylinder };
  // Each kind 0.2 across, lying along x (a box, a capsule 0.6 long) or standing (a cylinder 0.2 high).
  const auto add = [](SceneObject& o, Kind kind) {
    switch (kind) {
      case Kind::Box:
        o.AddComponent<BoxCollider>().SetSize({0.6f, 0.2f, 0.6f});
        break;
      case Kind::Capsule: {
        auto& capsule = o.AddComponent<CapsuleCollider>();
        capsule.SetRadius(0.1f);
        capsule.SetHeight(0.6f);
        capsule.SetDirection(Axis::X);
        break;
      }
      case Kind::Cylinder: {
        auto& cylinder = o.AddComponent<CylinderCollider>();
        cylinder.SetRadius(0.3f);
        cylinder.SetHeight(0.2f);
        break;
      }
    }
  };
  const struct {
    const char* name;
    Kind below, above;
  } cases[] = {
      {"a capsule on a cylinder", Kind::Cylinder, Kind::Capsule},
      {"a cylinder on a cylinder", Kind::Cylinder, Kind::Cylinder},
      {"a cylinder on a box", Kind::Box, Kind::Cylinder},
      {"a capsule on a box", Kind::Box, Kind::Capsule},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& ground = SceneObject::Create("Ground");
    ground.GetTransform().SetPosition({0, -0.1f, 0});  // its top at 0
    add(ground, c.below);
    auto& above = SceneObject::Create("Above");
    above.GetTransform().SetPosition({0, 0.15f, 0});
    add(above, c.above);
    auto& body = above.AddComponent<RigidBody>();
    body.SetMass(0.2f);
    StepFor(2.0);
    // Its centre half its 0.2 above the top, give or take the shapes' margins.
    EXPECT_NEAR(body.GetTransform().Position().y, 0.1f, 0.006f);
    EXPECT_LT(glm::length(body.Velocity()), 0.01f);
    SceneObject::Destroy(&ground);
    SceneObject::Destroy(&above);
    Step();
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, HullPairs, quarvel::testing::PhysicsBackends, quarvel::testing::BackendName);

}  // namespace
