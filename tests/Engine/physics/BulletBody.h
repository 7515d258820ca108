#pragma once
// A plain Bullet body for the tests that step Bullet's own worlds: at rest at a point, upright,
// with its inertia from its shape (none for a static body, of mass zero).
#include <btBulletDynamicsCommon.h>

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

}  // namespace quarvel::testing
