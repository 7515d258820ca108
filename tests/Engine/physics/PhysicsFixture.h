#pragma once
// A headless runtime with a physics world and a bowl: a floor with four walls, open at the top.
// The tests that use it run against both backends (PhysicsBackends below): what they check is
// behaviour, which Bullet's own code must show as ours does.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "core/SceneObject.h"
#include "physics/Collider.h"
#include "physics/PhysicsWorld.h"
#include "physics/RigidBody.h"

namespace quarvel::testing {

// Records the contact-begin and press calls that reach its object.
class ContactRecorder : public engine::Component {
 public:
  std::vector<std::string> contacts;
  int presses = 0;

 protected:
  void OnContactBegin(engine::SceneObject& other) override { contacts.push_back(other.Name()); }
  void OnPress() override { ++presses; }
};

enum class TestShape { Box, Sphere, Capsule, Cylinder, Hull, Compound };

inline const auto PhysicsBackends = ::testing::Values(engine::PhysicsBackend::Tuned, engine::PhysicsBackend::Stock);
inline std::string BackendName(const ::testing::TestParamInfo<engine::PhysicsBackend>& info) {
  return info.param == engine::PhysicsBackend::Tuned ? "Tuned" : "Stock";
}

class PhysicsFixture : public EngineFixture, public ::testing::WithParamInterface<engine::PhysicsBackend> {
 protected:
  // The inside of the bowl: x and z in -HalfWidth..HalfWidth, the floor's top at y = 0.
  static constexpr float HalfWidth = 3.0f;
  static constexpr float WallHeight = 4.0f;

  PhysicsFixture() { world_ = &engine::PhysicsWorld::Install(runtime(), Settings()); }

  static engine::PhysicsSettings Settings() { return {.backend = GetParam()}; }

  engine::PhysicsWorld& world() { return *world_; }

  engine::SceneObject& MakeBowl() {
    auto& bowl = engine::SceneObject::Create("Bowl");
    const float t = 0.5f;  // wall thickness
    const auto part = [&](const char* name, engine::Vector3 position, engine::Vector3 size) {
      auto& o = engine::SceneObject::Create(name, &bowl);
      o.GetTransform().SetLocalPosition(position);
      o.AddComponent<engine::BoxCollider>().SetSize(size);
      return &o;
    };
    part("Floor", {0, -t / 2, 0}, {2 * HalfWidth + 2 * t, t, 2 * HalfWidth + 2 * t});
    const float h = WallHeight;
    part("North", {0, h / 2, HalfWidth + t / 2}, {2 * HalfWidth + 2 * t, h, t});
    part("South", {0, h / 2, -HalfWidth - t / 2}, {2 * HalfWidth + 2 * t, h, t});
    part("East", {HalfWidth + t / 2, h / 2, 0}, {t, h, 2 * HalfWidth});
    part("West", {-HalfWidth - t / 2, h / 2, 0}, {t, h, 2 * HalfWidth});
    return bowl;
  }

  // A small body (about 0.3 to 0.5 units across) of the given shape.
  engine::RigidBody& MakeBody(std::string name, TestShape shape, engine::Vector3 position,
                              engine::Quaternion rotation = engine::IdentityRotation(),
                              engine::SceneObject* parent = nullptr) {
    auto& o = engine::SceneObject::Create(std::move(name), parent);
    o.GetTransform().SetPositionAndRotation(position, rotation);
    switch (shape) {
      case TestShape::Box:
        o.AddComponent<engine::BoxCollider>().SetSize({0.4f, 0.3f, 0.35f});
        break;
      case TestShape::Sphere:
        o.AddComponent<engine::SphereCollider>().SetRadius(0.2f);
        break;
      case TestShape::Capsule: {
        auto& c = o.AddComponent<engine::CapsuleCollider>();
        c.SetRadius(0.12f);
        c.SetHeight(0.5f);
        break;
      }
      case TestShape::Cylinder: {
        auto& c = o.AddComponent<engine::CylinderCollider>();
        c.SetRadius(0.2f);
        c.SetHeight(0.15f);
        break;
      }
      case TestShape::Hull: {
        // A squashed octahedron with a flat top and bottom.
        o.AddComponent<engine::ConvexHullCollider>().SetPoints({{0.2f, 0, 0},
                                                                {-0.2f, 0, 0},
                                                                {0, 0, 0.2f},
                                                                {0, 0, -0.2f},
                                                                {0.1f, 0.15f, 0},
                                                                {-0.1f, 0.15f, 0},
                                                                {0, 0.15f, 0.1f},
                                                                {0.1f, -0.15f, 0},
                                                                {-0.1f, -0.15f, 0},
                                                                {0, -0.15f, -0.1f}});
        break;
      }
      case TestShape::Compound: {
        // A cup: a body and a handle, the handle on a child object.
        auto& c = o.AddComponent<engine::CylinderCollider>();
        c.SetRadius(0.15f);
        c.SetHeight(0.3f);
        auto& handle = engine::SceneObject::Create("Handle", &o);
        handle.GetTransform().SetLocalPosition({0.2f, 0, 0});
        handle.AddComponent<engine::BoxCollider>().SetSize({0.08f, 0.2f, 0.05f});
        break;
      }
    }
    auto& body = o.AddComponent<engine::RigidBody>();
    body.SetMass(0.2f);
    return body;
  }

  static bool InsideBowl(engine::Vector3 p, float margin = 0.0f) {
    return p.x > -HalfWidth - margin && p.x < HalfWidth + margin && p.z > -HalfWidth - margin &&
           p.z < HalfWidth + margin && p.y > -margin && p.y < WallHeight + 10;
  }

 private:
  engine::PhysicsWorld* world_;
};

}  // namespace quarvel::testing
