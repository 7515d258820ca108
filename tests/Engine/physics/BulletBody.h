#pragma once
// A plain Bullet body for the tests that step Bullet's own worlds: at rest at a point, upright,
// with its inertia from its shape (none for a static body, of mass zero); and the comparison of
// two such worlds' poses to the bit.
#include <btBulletDynamicsCommon.h>

#include <cstring>

namespace quarvel::testing {

inline btRigidBody::btRigidBodyConstructionInfo BulletBody(btCollisionShape& shape, float mass, btVector3 at,
                                                           float friction) {
  btVector3 inertia(0, 0, 0);
  if (mass > 0) shape.calculateLocalInertia(mass, inertia);
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
  info.m_startWorldTransform.setIdentity();
  info.m_startWorldTransform.setOrigin(at);
  info.m_friction = friction;
  return info;
}

// The same position and rotation to the bit (the vectors' unused fourth lanes aside).
inline bool SamePose(const btTransform& a, const btTransform& b) {
  return std::memcmp(&a.getOrigin(), &b.getOrigin(), sizeof(float) * 3) == 0 &&
         std::memcmp(&a.getBasis()[0], &b.getBasis()[0], sizeof(float) * 3) == 0 &&
         std::memcmp(&a.getBasis()[1], &b.getBasis()[1], sizeof(float) * 3) == 0 &&
         std::memcmp(&a.getBasis()[2], &b.getBasis()[2], sizeof(float) * 3) == 0;
}

}  // namespace quarvel::testing
