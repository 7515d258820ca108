// The world's island handling against Bullet's own: the same scene stepped by both must agree to
// the bit, body by body and substep by substep, and sleep and wake at the same moments.
#include "physics/internal/IslandWorld.h"

#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "BulletBody.h"

namespace {

// A big heap of boxes (one island of well over a hundred manifolds), a stack of three (a small
// island), a lone ball that soon sleeps, and a kinematic paddle that comes through the stack once
// it sleeps and wakes it.
template <class World>
class Scene {
 public:
  static constexpr int StackMiddle = 62;  // the ground, sixty boxes, then the stack

  explicit Scene(int batchSize)
      : dispatcher_(&configuration_), world_(&dispatcher_, &broadphase_, &solver_, &configuration_) {
    world_.setGravity(btVector3(0, -9.81f, 0));
    world_.getSolverInfo().m_minimumSolverBatchSize = batchSize;
    Add(std::make_unique<btBoxShape>(btVector3(20, 0.5f, 20)), 0, btVector3(0, -0.5f, 0));
    for (int i = 0; i < 60; ++i)
      Add(std::make_unique<btBoxShape>(btVector3(0.2f, 0.15f, 0.25f)), 1,
          btVector3(-5 + 0.3f * (i % 4), 0.3f + 0.35f * (i / 4), 0.25f * ((i * 7) % 3)));
    for (int level = 0; level < 3; ++level)
      Add(std::make_unique<btBoxShape>(btVector3(0.3f, 0.2f, 0.3f)), 1, btVector3(5, 0.2f + 0.41f * level, 0));
    Add(std::make_unique<btSphereShape>(0.3f), 1, btVector3(10, 1, 0));
    paddle_ = Add(std::make_unique<btBoxShape>(btVector3(0.1f, 0.5f, 1)), 0, btVector3(3, 0.6f, 0));
    paddle_->setCollisionFlags(paddle_->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    paddle_->setActivationState(DISABLE_DEACTIVATION);
  }
  ~Scene() {
    for (auto& body : bodies_) world_.removeRigidBody(body.get());
  }

  void Step(int substep) {
    // The paddle waits, then sweeps through the stack.
    if (substep > 300) {
      btTransform pose = paddle_->getWorldTransform();
      pose.getOrigin() += btVector3(0.02f, 0, 0);
      paddle_->setWorldTransform(pose);
    }
    world_.stepSimulation(1.0f / 60, 0, 1.0f / 60);
  }
  const std::vector<std::unique_ptr<btRigidBody>>& Bodies() const { return bodies_; }

 private:
  btRigidBody* Add(std::unique_ptr<btCollisionShape> shape, float mass, btVector3 at) {
    bodies_.push_back(std::make_unique<btRigidBody>(quarvel::testing::BulletBody(*shape, mass, at, 0.6f)));
    shapes_.push_back(std::move(shape));
    world_.addRigidBody(bodies_.back().get());
    return bodies_.back().get();
  }

  btDefaultCollisionConfiguration configuration_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  World world_;
  std::vector<std::unique_ptr<btCollisionShape>> shapes_;
  std::vector<std::unique_ptr<btRigidBody>> bodies_;
  btRigidBody* paddle_ = nullptr;
};

TEST(IslandWorld, StepsEveryBodyExactlyAsBulletsOwnWorld) {
  // Bullet batches small islands into one solver call up to a size, or solves each on its own.
  for (const int batchSize : {128, 1}) {
    SCOPED_TRACE(testing::Message() << "batch size " << batchSize);
    Scene<engine::IslandWorld> ours(batchSize);
    Scene<btDiscreteDynamicsWorld> bullets(batchSize);
    bool stackSlept = false, stackWoke = false;
    for (int substep = 1; substep <= 480; ++substep) {
      ours.Step(substep);
      bullets.Step(substep);
      for (std::size_t i = 0; i < ours.Bodies().size(); ++i) {
        const btRigidBody& a = *ours.Bodies()[i];
        const btRigidBody& b = *bullets.Bodies()[i];
        ASSERT_TRUE(quarvel::testing::SamePose(a.getWorldTransform(), b.getWorldTransform()))
            << "body " << i << ", substep " << substep;
        ASSERT_EQ(a.getActivationState(), b.getActivationState()) << "body " << i << ", substep " << substep;
      }
      const bool stackAwake = ours.Bodies()[Scene<engine::IslandWorld>::StackMiddle]->isActive();
      if (substep == 300) stackSlept = !stackAwake;
      if (substep > 300) stackWoke = stackWoke || stackAwake;
    }
    // The scene went through what it is for: the stack fell asleep, and the paddle woke it.
    EXPECT_TRUE(stackSlept);
    EXPECT_TRUE(stackWoke);
  }
}

}  // namespace
