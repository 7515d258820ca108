#pragma once
// Collision shapes attached to scene objects.
//
// A collider belongs to the nearest rigid body on its object or above it: every active collider
// under one rigid body forms that body's shape, each at its own offset (a compound). A collider
// with no rigid body above it is static: the colliders on one such object form one static body,
// which follows the object when code moves it. Sizes are in the collider object's local units
// and follow its world scale at the time the body is built; changing a size rebuilds the body.
//
// The surface values of a body (friction, rolling friction, restitution) are those of its first
// collider.
#include <memory>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"

namespace engine {

enum class Axis { X = 0, Y = 1, Z = 2 };

class Collider : public Component {
 public:
  // Offset of the shape's centre in the collider object's local space.
  Vector3 Center() const { return center_; }
  void SetCenter(Vector3 center);

  float Friction() const { return friction_; }
  void SetFriction(float friction);
  // Resists rolling (spheres, cylinders, rounded hulls) so that heaps come to rest.
  float RollingFriction() const { return rollingFriction_; }
  void SetRollingFriction(float friction);
  float Restitution() const { return restitution_; }
  void SetRestitution(float restitution);

 protected:
  Collider() = default;
  // The body must be rebuilt: its shape or surface changed.
  void Changed();

  void OnActivated() override;
  void OnDeactivated() override;

 private:
  Vector3 center_{0, 0, 0};
  float friction_ = 0.6f;
  float rollingFriction_ = 0.02f;
  float restitution_ = 0.0f;
};

class BoxCollider final : public Collider {
 public:
  // Full edge lengths.
  Vector3 Size() const { return size_; }
  void SetSize(Vector3 size);

 private:
  Vector3 size_{1, 1, 1};
};

class SphereCollider final : public Collider {
 public:
  float Radius() const { return radius_; }
  void SetRadius(float radius);

 private:
  float radius_ = 0.5f;
};

// A round shape along one local axis: the common part of capsules and cylinders.
class AxialCollider : public Collider {
 public:
  float Radius() const { return radius_; }
  void SetRadius(float radius);
  float Height() const { return height_; }
  void SetHeight(float height);
  Axis Direction() const { return direction_; }
  void SetDirection(Axis axis);

 protected:
  explicit AxialCollider(float height) : height_(height) {}

 private:
  float radius_ = 0.5f;
  float height_;
  Axis direction_ = Axis::Y;
};

// A cylinder with hemispherical ends; Height is the whole length, ends included.
class CapsuleCollider final : public AxialCollider {
 public:
  CapsuleCollider() : AxialCollider(2.0f) {}
};

class CylinderCollider final : public AxialCollider {
 public:
  CylinderCollider() : AxialCollider(1.0f) {}
};

// The convex hull of a point cloud (a mesh's vertices will do). Physics keeps at most
// MaxHullVertices of the hull's vertices (SimplifyHull), and every collider holding the same
// shared points at the same scale shares one collision shape, built once: give all objects of a
// kind one point set.
class ConvexHullCollider final : public Collider {
 public:
  static constexpr int MaxHullVertices = 24;

  const std::vector<Vector3>& Points() const { return *points_; }
  const std::shared_ptr<const std::vector<Vector3>>& SharedPoints() const { return points_; }
  // Fewer than four points make no body.
  void SetPoints(std::vector<Vector3> points);
  void SetPoints(std::shared_ptr<const std::vector<Vector3>> points);

 private:
  std::shared_ptr<const std::vector<Vector3>> points_ = std::make_shared<const std::vector<Vector3>>();
};

}  // namespace engine
