/*
 * Converts between a scene object's local placement and world space by walking up the owner's
 * parents on each call, so a read costs more the deeper the object sits. The world setters turn
 * their argument into local values and go through the local setters, which store the value, raise
 * the shared change count and then call the subclass hook.
 */
#include "core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "core/SceneObject.h"

namespace engine {

Transform* Transform::Parent() const {
  SceneObject* p = owner_->Parent();
  return p ? &p->GetTransform() : nullptr;
}

void Transform::SetLocalPosition(Vector3 position) {
  localPosition_ = position;
  // Counted before the hook, so code run by OnLocalChanged already sees the new count.
  NoteChange();
  OnLocalChanged();
}

void Transform::SetLocalRotation(Quaternion rotation) {
  // Normalised because mat4_cast expects a unit quaternion; rounding from repeated products would
  // otherwise distort LocalMatrix.
  localRotation_ = glm::normalize(rotation);
  NoteChange();
  OnLocalChanged();
}

void Transform::SetLocalScale(Vector3 scale) {
  localScale_ = scale;
  NoteChange();
  OnLocalChanged();
}

Matrix4 Transform::LocalMatrix() const {
  // A point is scaled, then rotated, then moved: with scale 2, no rotation and position (1, 0, 0),
  // local (3, 0, 0) becomes (7, 0, 0).
  Matrix4 m = glm::translate(Matrix4(1.0f), localPosition_);
  m *= glm::mat4_cast(localRotation_);
  return glm::scale(m, localScale_);
}

Matrix4 Transform::LocalToWorld() const {
  const Transform* p = Parent();
  return p ? p->LocalToWorld() * LocalMatrix() : LocalMatrix();
}

Matrix4 Transform::WorldToLocal() const { return glm::inverse(LocalToWorld()); }

Vector3 Transform::Position() const {
  const Transform* p = Parent();
  // The parent's matrix applies here, not this transform's own, because the local position is
  // already expressed in the parent's space.
  return p ? p->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 position) {
  const Transform* p = Parent();
  SetLocalPosition(p ? p->InverseTransformPoint(position) : position);
}

Quaternion Transform::Rotation() const {
  const Transform* p = Parent();
  return p ? p->Rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(Quaternion rotation) {
  const Transform* p = Parent();
  // Solves parent * local = world for local, so the inverse has to stand on the left.
  SetLocalRotation(p ? glm::inverse(p->Rotation()) * rotation : rotation);
}

void Transform::SetPositionAndRotation(Vector3 position, Quaternion rotation) {
  SetPosition(position);
  SetRotation(rotation);
}

Vector3 Transform::LossyScale() const {
  const Transform* p = Parent();
  return p ? p->LossyScale() * localScale_ : localScale_;
}

Vector3 Transform::TransformPoint(Vector3 local) const { return Vector3(LocalToWorld() * Vector4(local, 1.0f)); }

Vector3 Transform::InverseTransformPoint(Vector3 world) const { return Vector3(WorldToLocal() * Vector4(world, 1.0f)); }

Vector3 Transform::Forward() const { return Rotation() * Vector3(0, 0, 1); }
Vector3 Transform::Up() const { return Rotation() * Vector3(0, 1, 0); }
Vector3 Transform::Right() const { return Rotation() * Vector3(1, 0, 0); }

}  // namespace engine
