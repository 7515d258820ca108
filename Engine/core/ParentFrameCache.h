#pragma once
// World poses of many transforms read and written through their parents' frames, each frame
// taken once while it stands: the physics world reads every body's pose and writes every awake
// one's each frame, and the bodies of a heap share one parent, whose chain Transform's own
// Position, Rotation and setters walk again on every call. The poses are exactly those calls'.
#include <cstdint>
#include <optional>
#include <utility>

#include "core/Transform.h"

namespace engine {

class ParentFrameCache {
 public:
  // The transform's world position and rotation.
  std::pair<Vector3, Quaternion> WorldPose(const Transform& t) {
    const Transform* parent = t.Parent();
    if (!parent) return {t.LocalPosition(), t.LocalRotation()};
    const Frame& frame = FrameOf(*parent);
    return {frame.ToWorldPoint(t.LocalPosition()), frame.ToWorldRotation(t.LocalRotation())};
  }

  // Moves the transform to a world pose and returns the pose it then has (rounding through the
  // parent's frame included).
  std::pair<Vector3, Quaternion> SetWorldPose(Transform& t, Vector3 position, Quaternion rotation) {
    const Transform* parent = t.Parent();
    const std::uint64_t changes = Transform::ChangeCount();
    if (parent) {
      const Frame& frame = FrameOf(*parent);
      t.SetLocalPosition(frame.ToLocalPoint(position));
      t.SetLocalRotation(frame.ToLocalRotation(rotation));
    } else {
      t.SetLocalPosition(position);
      t.SetLocalRotation(rotation);
    }
    // The kept frame is stale if the transform is its parent or above it, or if a change hook
    // moved anything besides the transform's own two values.
    if (Transform::ChangeCount() != changes + 2 || Above(t)) parent_ = nullptr;
    return WorldPose(t);
  }

 private:
  // A transform's world frame, taken once: the same sums as Transform's TransformPoint,
  // InverseTransformPoint, Rotation and SetRotation, so the same results to the bit.
  class Frame {
   public:
    explicit Frame(const Transform& of)
        : toWorld_(of.LocalToWorld()),
          toLocal_(glm::inverse(toWorld_)),
          rotation_(of.Rotation()),
          inverseRotation_(glm::inverse(rotation_)) {}
    Vector3 ToWorldPoint(Vector3 local) const { return Vector3(toWorld_ * Vector4(local, 1.0f)); }
    Vector3 ToLocalPoint(Vector3 world) const { return Vector3(toLocal_ * Vector4(world, 1.0f)); }
    Quaternion ToWorldRotation(Quaternion local) const { return rotation_ * local; }
    Quaternion ToLocalRotation(Quaternion world) const { return inverseRotation_ * world; }

   private:
    Matrix4 toWorld_, toLocal_;
    Quaternion rotation_, inverseRotation_;
  };

  const Frame& FrameOf(const Transform& parent) {
    if (&parent != parent_) {
      frame_.emplace(parent);
      parent_ = &parent;
    }
    return *frame_;
  }
  // Whether t is the kept frame's transform or one of its ancestors.
  bool Above(const Transform& t) const {
    for (const Transform* p = parent_; p; p = p->Parent())
      if (p == &t) return true;
    return false;
  }

  const Transform* parent_ = nullptr;
  std::optional<Frame> frame_;
};

}  // namespace engine
