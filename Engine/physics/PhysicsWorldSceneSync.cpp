// Between the scene and the simulation: poses moved in code are read before the substeps, the
// awake bodies' poses written back after them.
#include <tuple>

#include "core/ParentFrameCache.h"
#include "physics/PhysicsWorld.h"
#include "physics/internal/PhysicsWorldImpl.h"

namespace engine {

void PhysicsWorld::Impl::ReadScene() {
  if (sceneSeen == Transform::ChangeCount()) return;
  ParentFrameCache frames;
  for (auto& [id, record] : bodies) {
    PhysicsBody& b = *record;
    SceneObject* owner = b.owner.Get();
    if (!owner) continue;
    const auto [position, rotation] = frames.WorldPose(owner->GetTransform());
    if (position == b.syncedPosition && rotation == b.syncedRotation) continue;
    const btTransform pose(ToBullet(rotation), ToBullet(position));
    b.body->setWorldTransform(pose);
    if (b.dynamic) {
      // Moved in code: a teleport, not a sweep.
      b.body->setInterpolationWorldTransform(pose);
      b.body->activate(true);
    }
    // A kinematic body keeps its interpolation pose, so the next substep derives its speed
    // from the move and it pushes what it meets.
    world->updateSingleAabb(b.body.get());
    b.syncedPosition = position;
    b.syncedRotation = rotation;
  }
  sceneSeen = Transform::ChangeCount();
}

void PhysicsWorld::Impl::WriteScene() {
  const bool readBeforeWrite = sceneSeen == Transform::ChangeCount();
  ParentFrameCache frames;
  for (auto& [id, record] : bodies) {
    PhysicsBody& b = *record;
    if (!b.dynamic || !b.body->isActive()) continue;
    SceneObject* owner = b.owner.Get();
    if (!owner) continue;
    const btTransform& pose = b.body->getWorldTransform();
    // Read back, so that rounding through the parent chain is not taken for a move in code.
    std::tie(b.syncedPosition, b.syncedRotation) =
        frames.SetWorldPose(owner->GetTransform(), ToVector(pose.getOrigin()), ToQuaternion(pose.getRotation()));
  }
  // Only the world moved the scene, so the next read has nothing to pick up.
  if (readBeforeWrite) sceneSeen = Transform::ChangeCount();
}

}  // namespace engine
