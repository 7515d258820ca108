#pragma once
// Inside the physics world (Bullet types); included by the physics sources only.
#include <btBulletDynamicsCommon.h>

#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "core/Object.h"
#include "core/SceneObject.h"
#include "physics/PhysicsWorld.h"

namespace engine {

class Runtime;

// One simulated body: a rigid body's object with every collider under it, or the static
// colliders of one object.
struct PhysicsBody {
  Ref<SceneObject> owner;
  int ownerId = 0;
  RigidBody* rigidBody = nullptr;     // valid while built: its deactivation removes the body
  std::vector<Collider*> colliders;   // in compound child order
  std::vector<std::unique_ptr<btCollisionShape>> shapes;  // children first, the top shape last
  btCollisionShape* shape = nullptr;
  std::unique_ptr<btRigidBody> body;
  // The owner's world pose as last read from or written to the scene.
  Vector3 syncedPosition{0, 0, 0};
  Quaternion syncedRotation{1, 0, 0, 0};
  bool dynamic = false;
  bool kinematic = false;
};

struct PhysicsWorld::Impl {
  PhysicsSettings settings;
  std::unique_ptr<btDefaultCollisionConfiguration> configuration;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btBroadphaseInterface> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;

  std::map<int, std::unique_ptr<PhysicsBody>> bodies;  // by owner instance id: a stable order
  std::vector<Ref<SceneObject>> dirty;
  std::set<int> dirtyIds;
  std::set<std::pair<int, int>> touching;               // owner ids, smaller first
  std::vector<std::pair<Ref<SceneObject>, Ref<SceneObject>>> begun;
  double accumulator = 0;
  std::int64_t subSteps = 0;

  ~Impl();

  PhysicsBody* Find(int ownerId);
  PhysicsBody* FindBuilt(const RigidBody& rigidBody);
  void Remove(int ownerId);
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
