// The prefetching dispatcher against Bullet's own, both with the tuned pair algorithms: a pile of
// compound bodies, capsules and boxes stepped through each must agree to the bit, body by body and
// substep by substep.
#include "physics/internal/PrefetchingDispatcher.h"

#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "BulletBody.h"
#include "physics/internal/CompoundPairAlgorithm.h"
#include "physics/internal/ConvexPairAlgorithm.h"

namespace {

using engine::CompoundPairAlgorithm;
using engine::ConvexPairAlgorithm;
using engine::PrefetchingDispatcher;

struct Pile {
  explicit Pile(bool prefetching) {
    if (prefetching)
      dispatcher = std::make_unique<PrefetchingDispatcher>(&configuration, compoundPairs, 0);  // at any size
    else
      dispatcher = std::make_unique<btCollisionDispatcher>(&configuration);
    ConvexPairAlgorithm::Register(*dispatcher, convexPairs);
    CompoundPairAlgorithm::Register(*dispatcher, compoundPairs);
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), &broadphase, &solver, &configuration);
    world->setGravity(btVector3(0, -9.81f, 0));
    Add(std::make_unique<btBoxShape>(btVector3(3, 0.5f, 3)), 0, btVector3(0, -0.5f, 0));
    // Ninety bodies dropped in a column: many more pairs than the dispatcher reads ahead.
    for (int i = 0; i < 90; ++i) {
      const btVector3 at(0.35f * (i % 3) - 0.35f, 0.3f + 0.3f * (i / 3), 0.3f * ((i * 7) % 3) - 0.3f);
      switch (i % 3) {
        case 0: {  // a box with a capsule through it
          auto compound = std::make_unique<btCompoundShape>();
          parts.push_back(std::make_unique<btBoxShape>(btVector3(0.12f, 0.08f, 0.1f)));
          compound->addChildShape(btTransform::getIdentity(), parts.back().get());
          parts.push_back(std::make_unique<btCapsuleShape>(0.05f, 0.25f));
          btTransform across(btQuaternion(btVector3(0, 0, 1), SIMD_HALF_PI), btVector3(0.05f, 0, 0));
          compound->addChildShape(across, parts.back().get());
          Add(std::move(compound), 0.2f, at);
          break;
        }
        case 1:
          Add(std::make_unique<btCapsuleShape>(0.08f, 0.15f), 0.2f, at);
          break;
        default:
          Add(std::make_unique<btBoxShape>(btVector3(0.1f, 0.1f, 0.1f)), 0.2f, at);
      }
    }
  }
  ~Pile() {
    for (auto& body : bodies) world->removeRigidBody(body.get());
  }

  void Add(std::unique_ptr<btCollisionShape> shape, float mass, btVector3 at) {
    bodies.push_back(std::make_unique<btRigidBody>(quarvel::testing::BulletBody(*shape, mass, at, 0.6f)));
    shapes.push_back(std::move(shape));
    world->addRigidBody(bodies.back().get());
  }

  ConvexPairAlgorithm::CreateFunc convexPairs;
  CompoundPairAlgorithm::CreateFunc compoundPairs;
  btDefaultCollisionConfiguration configuration{[] {
    btDefaultCollisionConstructionInfo info;
    info.m_customCollisionAlgorithmMaxElementSize =
        static_cast<int>(std::max(sizeof(ConvexPairAlgorithm), sizeof(CompoundPairAlgorithm)));
    return info;
  }()};
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  std::vector<std::unique_ptr<btCollisionShape>> parts, shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
};

TEST(PrefetchingDispatcher, StepsAPileExactlyAsBulletsOwnDispatcher) {
  Pile ours(true), bullets(false);
  int mostPairs = 0;
  for (int substep = 1; substep <= 300; ++substep) {
    ours.world->stepSimulation(1.0f / 60, 0, 1.0f / 60);
    bullets.world->stepSimulation(1.0f / 60, 0, 1.0f / 60);
    for (std::size_t i = 0; i < ours.bodies.size(); ++i) {
      const btRigidBody& a = *ours.bodies[i];
      const btRigidBody& b = *bullets.bodies[i];
      ASSERT_TRUE(quarvel::testing::SamePose(a.getWorldTransform(), b.getWorldTransform()))
          << "body " << i << ", substep " << substep;
      ASSERT_EQ(a.getActivationState(), b.getActivationState()) << "body " << i << ", substep " << substep;
    }
    mostPairs = std::max(mostPairs, ours.broadphase.getOverlappingPairCache()->getNumOverlappingPairs());
  }
  // The pile went through what it is for: it settled into one heap of many pairs, and moved.
  EXPECT_GT(mostPairs, 150);
  EXPECT_LT(ours.bodies[60]->getWorldTransform().getOrigin().y(), 2.0f);
}

}  // namespace
