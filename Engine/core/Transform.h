#pragma once
// Position, rotation and scale of a scene object relative to its parent.
//
// World values are derived from the parent chain on every read; nothing is cached, so a parent
// moved by physics or a tween is always seen at once.
//   LocalMatrix = T(localPosition) * R(localRotation) * S(localScale)
//   LocalToWorld = Parent.LocalToWorld * LocalMatrix
#include <atomic>
#include <cstdint>

#include "core/Math.h"

namespace engine {

class SceneObject;

class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(&owner) {}
  virtual ~Transform() = default;
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  SceneObject& Owner() const { return *owner_; }
  Transform* Parent() const;

  Vector3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 position);
  Quaternion LocalRotation() const { return localRotation_; }
  void SetLocalRotation(Quaternion rotation);
  Vector3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vector3 scale);

  Vector3 Position() const;
  void SetPosition(Vector3 position);
  Quaternion Rotation() const;
  void SetRotation(Quaternion rotation);
  void SetPositionAndRotation(Vector3 position, Quaternion rotation);
  // World scale ignoring any shear from rotated, non-uniformly scaled parents.
  Vector3 LossyScale() const;

  Matrix4 LocalMatrix() const;
  Matrix4 LocalToWorld() const;
  Matrix4 WorldToLocal() const;
  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;

  // Rises with every change of any transform's local values or parent, so that a reader of world
  // poses (physics) that saw the same count last time knows that nothing has moved since.
  static std::uint64_t ChangeCount() { return changeCount_.load(std::memory_order_relaxed); }

  Vector3 Forward() const;
  Vector3 Up() const;
  Vector3 Right() const;

 protected:
  // Called when the owner moves to another parent; rectangle transforms re-anchor here.
  virtual void OnParentChanged() {}
  // Called after the local position, rotation or scale changed through a setter.
  virtual void OnLocalChanged() {}
  // Writes the local position without the change hook (for subclasses that derive it).
  void StoreLocalPosition(Vector3 position) {
    localPosition_ = position;
    NoteChange();
  }
  static void NoteChange() { changeCount_.fetch_add(1, std::memory_order_relaxed); }

 private:
  friend class SceneObject;

  static inline std::atomic<std::uint64_t> changeCount_{0};

  SceneObject* owner_;
  Vector3 localPosition_{0, 0, 0};
  Quaternion localRotation_ = IdentityRotation();
  Vector3 localScale_{1, 1, 1};
};

}  // namespace engine
