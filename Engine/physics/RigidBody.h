#pragma once
// A rigid body: makes its object and the colliders under it move under physics.
//
// A dynamic body is moved by the simulation, which writes its object's world position and
// rotation after each frame's substeps; moving the object in code teleports the body. A
// kinematic body is moved only by code (it pushes dynamic bodies but is not pushed). Values set
// while the body is not in a world (no world yet, component disabled) are kept and applied when
// it enters one.
#include "core/Component.h"
#include "core/Math.h"
#include "physics/PhysicsWorld.h"

namespace engine {

class RigidBody final : public Component {
 public:
  float Mass() const { return mass_; }
  // Kept above zero; a body that must not move is kinematic or has no rigid body at all.
  void SetMass(float mass);
  bool IsKinematic() const { return kinematic_; }
  void SetKinematic(bool kinematic);
  bool UseGravity() const { return useGravity_; }
  void SetUseGravity(bool useGravity);

  // Fractions of velocity lost per second.
  float LinearDamping() const { return linearDamping_; }
  void SetLinearDamping(float damping);
  float AngularDamping() const { return angularDamping_; }
  void SetAngularDamping(float damping);

  // World units per second; radians per second about each world axis.
  Vector3 Velocity() const;
  void SetVelocity(Vector3 velocity);
  Vector3 AngularVelocity() const;
  void SetAngularVelocity(Vector3 velocity);

  // A force applied over the next substep (in newtons: mass times acceleration).
  void AddForce(Vector3 force);
  void AddTorque(Vector3 torque);
  // A change of momentum now: velocity changes by impulse / mass.
  void AddImpulse(Vector3 impulse);

  // Moves the body's object; a kinematic body sweeps there during the next substep.
  void MovePosition(Vector3 position);
  void MoveRotation(Quaternion rotation);

  // A sleeping body is left out of the simulation until something touches or wakes it.
  bool IsSleeping() const;
  void Sleep();
  void WakeUp();

  // True while the body is part of the installed world's simulation.
  bool InWorld() const;

 protected:
  void OnActivated() override;
  void OnDeactivated() override;

 private:
  friend class PhysicsWorld;
  friend struct PhysicsWorld::Impl;
  void Changed();

  float mass_ = 1.0f;
  bool kinematic_ = false;
  bool useGravity_ = true;
  float linearDamping_ = 0.0f;
  float angularDamping_ = 0.05f;
  // The state kept while not in a world, and carried across rebuilds of the body.
  Vector3 velocity_{0, 0, 0};
  Vector3 angularVelocity_{0, 0, 0};
  Vector3 pendingForce_{0, 0, 0};
  Vector3 pendingTorque_{0, 0, 0};
  bool sleeping_ = false;
};

}  // namespace engine
