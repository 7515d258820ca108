#pragma once
// Inside the physics world (Bullet types); included by the physics sources only.
#include <btBulletDynamicsCommon.h>

#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "core/Object.h"
#include "core/SceneObject.h"
#include "physics/PhysicsWorld.h"
#include "physics/internal/CompoundPairAlgorithm.h"
#include "physics/internal/ConvexPairAlgorithm.h"
#include "physics/internal/PairSet.h"

namespace engine {

class Runtime;
class ConvexHullCollider;

// One simulated body: a rigid body's object with every collider under it, or the static
// colliders of one object.
struct PhysicsBody {
  Ref<SceneObject> owner;
  int ownerId = 0;
  RigidBody* rigidBody = nullptr;                         // valid while built: its deactivation removes the body
  std::vector<Collider*> colliders;                       // in compound child order
  std::vector<std::shared_ptr<btCollisionShape>> shapes;  // children first, the top shape last
  btCollisionShape* shape = nullptr;
  std::unique_ptr<btRigidBody> body;
  // The owner's world pose as last read from or written to the scene.
  Vector3 syncedPosition{0, 0, 0};
  Quaternion syncedRotation{1, 0, 0, 0};
  bool dynamic = false;
  bool kinematic = false;
};

// A hull shape as built for one shared point set at one scale and centre offset.
struct HullShapeKey {
  const void* points = nullptr;
  Vector3 scale{1, 1, 1};
  Vector3 center{0, 0, 0};
  friend bool operator<(const HullShapeKey& a, const HullShapeKey& b) {
    const auto tie = [](const HullShapeKey& k) {
      return std::make_tuple(k.points, k.scale.x, k.scale.y, k.scale.z, k.center.x, k.center.y, k.center.z);
    };
    return tie(a) < tie(b);
  }
};
struct HullShapeEntry {
  std::weak_ptr<const std::vector<Vector3>> points;  // so that a reused address is not mistaken
  std::weak_ptr<btCollisionShape> shape;
};

// A body whose bounding box a ray crosses, and where along the ray (0..1) it enters the box.
struct RayCandidate {
  btCollisionObject* object;
  btScalar entry;
};

struct PhysicsWorld::Impl {
  PhysicsSettings settings;
  // Outlive the dispatcher and its algorithms.
  ConvexPairAlgorithm::CreateFunc convexPairs;
  CompoundPairAlgorithm::CreateFunc compoundPairs;
  std::unique_ptr<btDefaultCollisionConfiguration> configuration;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btBroadphaseInterface> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;

  std::map<int, std::unique_ptr<PhysicsBody>> bodies;  // by owner instance id: a stable order
  std::vector<Ref<SceneObject>> dirty;
  std::set<int> dirtyIds;
  std::map<HullShapeKey, HullShapeEntry> hullShapes;  // shared by the bodies of one kind
  std::vector<RayCandidate> rayCandidates;            // kept between rays, so that a ray allocates nothing
  // Touching pairs of owner ids; the next substep's pairs are collected into the second set.
  PairSet touching, touchingNext;
  std::vector<std::pair<PhysicsBody*, PhysicsBody*>> fresh;  // pairs that began this substep
  std::vector<std::pair<Ref<SceneObject>, Ref<SceneObject>>> begun;
  // Transform::ChangeCount when the scene was last read or written: equal means nothing moved.
  std::uint64_t sceneSeen = ~std::uint64_t(0);
  double accumulator = 0;
  std::int64_t subSteps = 0;

  ~Impl();

  PhysicsBody* Find(int ownerId);
  PhysicsBody* FindBuilt(const RigidBody& rigidBody);
  void Remove(int ownerId);
  void WakeTouching(const btCollisionObject& body);
  std::shared_ptr<btCollisionShape> HullShape(const ConvexHullCollider& hull, Vector3 scale);
  void Flush();
  void Build(SceneObject& owner);
  void ReadScene();
  void WriteScene();
  void SubStep();
  void CollectContacts();
  void DeliverContacts();
};

Vector3 ToVector(const btVector3& v);
btVector3 ToBullet(Vector3 v);
Quaternion ToQuaternion(const btQuaternion& q);
btQuaternion ToBullet(Quaternion q);

}  // namespace engine
