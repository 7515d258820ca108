// The solver's rows against Bullet's own scalar routines, one row at a time, and whole worlds
// stepped by it against the same worlds stepped by Bullet's solver: the results must agree to
// rounding, and no fourth lane of a vector may enter a sum or change.
#include "physics/internal/ContactSolver.h"

#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "BulletBody.h"

namespace {

using engine::ContactSolver;

// Bullet's own routines, as a plain solver holds them before any setup.
struct BulletsRoutines : btSequentialImpulseConstraintSolver {
  btSingleConstraintRowSolver generic = getScalarConstraintRowSolverGeneric();
  btSingleConstraintRowSolver lowerLimit = getScalarConstraintRowSolverLowerLimit();
  btSingleConstraintRowSolver push = m_resolveSplitPenetrationImpulse;
};

constexpr float Sentinel = 12345.5f;  // in every fourth lane: must stay, and stay out of the sums

btVector3 Random3(std::mt19937& random, float scale) {
  std::uniform_real_distribution<float> d(-scale, scale);
  btVector3 v(d(random), d(random), d(random));
  v.m_floats[3] = Sentinel;
  return v;
}

btSolverBody RandomBody(std::mt19937& random, bool moves) {
  btSolverBody body;
  std::memset(static_cast<void*>(&body), 0, sizeof body);
  for (btVector3* v :
       {&body.m_deltaLinearVelocity, &body.m_deltaAngularVelocity, &body.m_pushVelocity, &body.m_turnVelocity})
    *v = Random3(random, 1);
  body.m_invMass = btVector3(2, 2, 2);
  body.m_linearFactor = btVector3(1, 1, 0.5f);
  body.m_angularFactor = btVector3(1, 0.5f, 1);
  for (btVector3* v : {&body.m_invMass, &body.m_linearFactor, &body.m_angularFactor}) v->m_floats[3] = Sentinel;
  // A static body has no original and takes no impulse; any address will do for one that moves.
  body.m_originalBody = moves ? reinterpret_cast<btRigidBody*>(&body) : nullptr;
  return body;
}

btSolverConstraint RandomRow(std::mt19937& random, bool turnsOnly) {
  btSolverConstraint row;
  std::memset(static_cast<void*>(&row), 0, sizeof row);
  row.m_contactNormal1 = turnsOnly ? btVector3(0, 0, 0) : Random3(random, 1);
  row.m_contactNormal2 = -row.m_contactNormal1;
  row.m_relpos1CrossNormal = Random3(random, 0.1f);
  row.m_relpos2CrossNormal = Random3(random, 0.1f);
  row.m_angularComponentA = Random3(random, 5);
  row.m_angularComponentB = Random3(random, 5);
  for (btVector3* v : {&row.m_contactNormal1, &row.m_contactNormal2}) v->m_floats[3] = Sentinel;
  row.m_jacDiagABInv = 0.3f;
  row.m_cfm = 0.01f;
  row.m_appliedImpulse = 0.2f;
  row.m_appliedPushImpulse = 0.1f;
  return row;
}

void ExpectSameBody(const btSolverBody& ours, const btSolverBody& bullets) {
  for (auto member : {&btSolverBody::m_deltaLinearVelocity, &btSolverBody::m_deltaAngularVelocity,
                      &btSolverBody::m_pushVelocity, &btSolverBody::m_turnVelocity}) {
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR((ours.*member)[i], (bullets.*member)[i], 1e-6f * std::max(1.0f, std::abs((bullets.*member)[i])));
    EXPECT_EQ((ours.*member).m_floats[3], Sentinel);
  }
}

struct RowCase {
  const char* name;
  float rhs;         // the target: far below, within or far above the limits
  bool secondMoves;  // or the second body is static
  bool turnsOnly;    // a rolling row
};

TEST(ContactSolverRows, EachRowAgreesWithBulletsOwnRoutine) {
  const std::array<RowCase, 5> cases{{{"within its limits", 0.05f, true, false},
                                      {"clamped at its lower limit", -40, true, false},
                                      {"clamped at its upper limit", 40, true, false},
                                      {"against a static body", 0.05f, false, false},
                                      {"turning only", 0.05f, true, true}}};
  const BulletsRoutines bullet;
  std::mt19937 random(7);
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (int trial = 0; trial < 20; ++trial) {
      const btSolverBody a = RandomBody(random, true), b = RandomBody(random, c.secondMoves);
      btSolverConstraint row = RandomRow(random, c.turnsOnly);
      row.m_rhs = c.rhs;
      row.m_rhsPenetration = c.rhs;
      row.m_lowerLimit = -1;
      row.m_upperLimit = 1;
      struct Routine {
        btSingleConstraintRowSolver ours, bullets;
      };
      for (Routine routine : {Routine{ContactSolver::SolveRow, bullet.generic},
                              Routine{ContactSolver::SolveRowLowerLimit, bullet.lowerLimit},
                              Routine{ContactSolver::SolvePushRow, bullet.push}}) {
        btSolverBody oursA = a, oursB = b, bulletsA = a, bulletsB = b;
        const btSolverConstraint oursRow = row, bulletsRow = row;
        const btScalar ours = routine.ours(oursA, oursB, oursRow);
        const btScalar bullets = routine.bullets(bulletsA, bulletsB, bulletsRow);
        EXPECT_NEAR(ours, bullets, 1e-4f * std::max(1.0f, std::abs(bullets)));
        EXPECT_NEAR(oursRow.m_appliedImpulse, bulletsRow.m_appliedImpulse,
                    1e-5f * std::max(1.0f, std::abs(bulletsRow.m_appliedImpulse)));
        EXPECT_NEAR(oursRow.m_appliedPushImpulse, bulletsRow.m_appliedPushImpulse,
                    1e-5f * std::max(1.0f, std::abs(bulletsRow.m_appliedPushImpulse)));
        ExpectSameBody(oursA, bulletsA);
        ExpectSameBody(oursB, bulletsB);
        if (!c.secondMoves) {
          EXPECT_EQ(std::memcmp(&oursB, &b, sizeof b), 0);
        }
      }
    }
  }
}

TEST(ContactSolverRows, APushRowWithoutPenetrationPushesNothing) {
  std::mt19937 random(3);
  const btSolverBody a = RandomBody(random, true), b = RandomBody(random, true);
  btSolverBody oursA = a, oursB = b;
  btSolverConstraint row = RandomRow(random, false);
  row.m_rhsPenetration = 0;
  EXPECT_EQ(ContactSolver::SolvePushRow(oursA, oursB, row), 0);
  EXPECT_EQ(std::memcmp(&oursA, &a, sizeof a), 0);
  EXPECT_EQ(std::memcmp(&oursB, &b, sizeof b), 0);
}

// A table with what moves on it through every kind of contact row: a box sliding against
// friction, a ball rolling against rolling friction, a cylinder spinning against spinning
// friction, and a stack of three boxes settling under split impulses. Nothing in it tumbles, so
// two solvers that differ by rounding stay within rounding of each other.
class Table {
 public:
  // With damped axes the box, pushed askew, gives half as readily across its line along x, the
  // ball turns half as readily about the axes it does not roll about and the cylinder about the
  // one it spins about: the rows of bodies with linear and angular factors.
  Table(std::unique_ptr<btSequentialImpulseConstraintSolver> solver, bool dampedAxes)
      : dispatcher_(&configuration_),
        solver_(std::move(solver)),
        world_(&dispatcher_, &broadphase_, solver_.get(), &configuration_) {
    world_.setGravity(btVector3(0, -9.81f, 0));
    btContactSolverInfo& info = world_.getSolverInfo();
    info.m_numIterations = 12;
    info.m_splitImpulse = 1;
    info.m_splitImpulsePenetrationThreshold = 0;
    info.m_solverMode |= SOLVER_USE_WARMSTARTING;
    Add(std::make_unique<btBoxShape>(btVector3(2, 0.1f, 2)), 0, btVector3(0, -0.1f, 0));
    btRigidBody* box = Add(std::make_unique<btBoxShape>(btVector3(0.1f, 0.05f, 0.1f)), 0.2f, btVector3(-1, 0.05f, -1));
    box->setLinearVelocity(btVector3(1.5f, 0, 0));
    btRigidBody* ball = Add(std::make_unique<btSphereShape>(0.1f), 0.2f, btVector3(-1, 0.1f, 0));
    ball->setLinearVelocity(btVector3(1, 0, 0));
    ball->setAngularVelocity(btVector3(0, 0, -10));
    btRigidBody* cylinder =
        Add(std::make_unique<btCylinderShape>(btVector3(0.1f, 0.05f, 0.1f)), 0.2f, btVector3(1, 0.05f, -1));
    cylinder->setAngularVelocity(btVector3(0, 8, 0));
    if (dampedAxes) {
      box->setLinearVelocity(btVector3(1.5f, 0, 1));
      box->setLinearFactor(btVector3(1, 1, 0.5f));
      ball->setAngularFactor(btVector3(0.5f, 0.5f, 1));
      cylinder->setAngularFactor(btVector3(1, 0.5f, 1));
    }
    for (int level = 0; level < 3; ++level)
      Add(std::make_unique<btBoxShape>(btVector3(0.1f, 0.05f, 0.1f)), 0.2f, btVector3(1, 0.048f + 0.098f * level, 1));
    for (btRigidBody* body : bodies_) body->setActivationState(DISABLE_DEACTIVATION);
  }
  ~Table() {
    for (auto& body : all_) world_.removeRigidBody(body.get());
  }

  void Step(int substeps) {
    for (int i = 0; i < substeps; ++i) world_.stepSimulation(1.0f / 60, 0, 1.0f / 60);
  }
  const std::vector<btRigidBody*>& Bodies() const { return bodies_; }
  btSequentialImpulseConstraintSolver& Solver() { return *solver_; }

 private:
  btRigidBody* Add(std::unique_ptr<btCollisionShape> shape, float mass, btVector3 at) {
    btRigidBody::btRigidBodyConstructionInfo info = quarvel::testing::BulletBody(*shape, mass, at, 0.6f);
    info.m_rollingFriction = info.m_spinningFriction = 0.05f;
    all_.push_back(std::make_unique<btRigidBody>(info));
    shapes_.push_back(std::move(shape));
    world_.addRigidBody(all_.back().get());
    if (mass > 0) bodies_.push_back(all_.back().get());
    return all_.back().get();
  }

  btDefaultCollisionConfiguration configuration_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  btDiscreteDynamicsWorld world_;
  std::vector<std::unique_ptr<btCollisionShape>> shapes_;
  std::vector<std::unique_ptr<btRigidBody>> all_;
  std::vector<btRigidBody*> bodies_;
};

TEST(ContactSolverWorld, WhatMovesOnATableMovesAsUnderBulletsOwnSolver) {
  for (const bool dampedAxes : {false, true}) {
    SCOPED_TRACE(dampedAxes ? "with damped axes" : "moving freely");
    Table ours(std::make_unique<ContactSolver>(), dampedAxes);
    Table bullets(std::make_unique<btSequentialImpulseConstraintSolver>(), dampedAxes);
    const auto speeds = [](const Table& table) {
      float sum = 0;
      for (const btRigidBody* body : table.Bodies())
        sum += body->getLinearVelocity().length() + body->getAngularVelocity().length();
      return sum;
    };
    const float start = speeds(ours);
    for (int tenth = 0; tenth < 15; ++tenth) {
      ours.Step(6);
      bullets.Step(6);
      for (std::size_t i = 0; i < ours.Bodies().size(); ++i) {
        SCOPED_TRACE(testing::Message() << "body " << i << " after " << tenth + 1 << " tenths of a second");
        const btTransform& a = ours.Bodies()[i]->getWorldTransform();
        const btTransform& b = bullets.Bodies()[i]->getWorldTransform();
        EXPECT_LT(a.getOrigin().distance(b.getOrigin()), 1e-4f);
        EXPECT_LT(a.getRotation().angleShortestPath(b.getRotation()), 1e-3f);
      }
    }
    // Friction of every kind took hold: most of the motion is gone.
    EXPECT_LT(speeds(ours), 0.2f * start);
    // The solver mode was set after the solver was made: its own routines are still the ones in use.
    EXPECT_EQ(ours.Solver().getActiveConstraintRowSolverGeneric(), &ContactSolver::SolveRow);
    EXPECT_EQ(ours.Solver().getActiveConstraintRowSolverLowerLimit(), &ContactSolver::SolveRowLowerLimit);
  }
}

}  // namespace
