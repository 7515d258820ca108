#include "physics/internal/ContactSolver.h"

#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace engine {
namespace {

// Four floats in one register (SSE on x86, NEON on ARM), through the compiler's vector types.
using Lanes = float __attribute__((vector_size(16)));
using LaneBits = std::int32_t __attribute__((vector_size(16)));

Lanes Load(const btVector3& v) {
  Lanes lanes;
  std::memcpy(&lanes, v.m_floats, sizeof lanes);
  return lanes;
}

void Store(btVector3& v, Lanes lanes) { std::memcpy(v.m_floats, &lanes, sizeof lanes); }

// A Bullet vector's fourth lane is not part of it and may hold anything: zeroed before a sum
// or an update, so that it neither enters a result nor changes the vector updated.
Lanes Xyz(Lanes v) { return reinterpret_cast<Lanes>(reinterpret_cast<LaneBits>(v) & LaneBits{-1, -1, -1, 0}); }

btScalar SumXyz(Lanes v) {
  v = Xyz(v);
  return v[0] + v[1] + v[2];
}

// The two velocities a row reads and changes: the bodies' velocity changes, or the split
// impulse's push and turn velocities.
struct RowVelocities {
  btVector3 btSolverBody::*linear;
  btVector3 btSolverBody::*angular;
};
constexpr RowVelocities Velocity{&btSolverBody::m_deltaLinearVelocity, &btSolverBody::m_deltaAngularVelocity};
constexpr RowVelocities Push{&btSolverBody::m_pushVelocity, &btSolverBody::m_turnVelocity};

// What a row acts on: a contact or friction row moves and turns its bodies; a rolling or
// spinning row turns them only (its linear parts are zero), so those sums are left out.
enum class Motion { MovesAndTurns, TurnsOnly };
constexpr Motion Moving = Motion::MovesAndTurns;
constexpr Motion Turning = Motion::TurnsOnly;

// One body's two velocities of a kind, held in registers while rows act on it and stored back
// once after them. A static body has no original and does not move: it is never stored.
template <Motion M>
struct Held {
  Held(btSolverBody& of, RowVelocities kind)
      : body(of), v(kind), linear(M == Moving ? Load(of.*kind.linear) : Lanes{}), angular(Load(of.*kind.angular)) {}
  void Store() const {
    if (!body.m_originalBody) return;
    if constexpr (M == Moving) engine::Store(body.*v.linear, linear);
    engine::Store(body.*v.angular, angular);
  }

  btSolverBody& body;
  RowVelocities v;
  Lanes linear, angular;
};

// Adds impulse along the row to one held body. Scaled multiplies by the body's linear and
// angular factors; a group whose bodies all have factors of one leaves that out, which changes
// no bit of the result.
template <Motion M, bool Scaled>
void Apply(Held<M>& held, const btVector3& normal, const btVector3& angularComponent, Lanes impulse) {
  const btSolverBody& body = held.body;
  if (!body.m_originalBody) return;
  if constexpr (M == Moving) {
    Lanes linear = Load(normal) * Load(body.m_invMass) * impulse;
    if constexpr (Scaled) linear *= Load(body.m_linearFactor);
    held.linear += Xyz(linear);
  }
  Lanes turn = impulse;
  if constexpr (Scaled) turn *= Load(body.m_angularFactor);
  held.angular += Xyz(Load(angularComponent) * turn);
}

// Solves one row for its accumulated impulse applied (clamped to the row's limits, the upper
// one only if Bounded) and returns the impulse change scaled back to a velocity error.
template <bool Bounded, Motion M, bool Scaled>
[[gnu::always_inline]] inline btScalar Solve(Held<M>& a, Held<M>& b, const btSolverConstraint& row, btScalar target,
                                             btScalar& applied) {
  Lanes along = Load(row.m_relpos1CrossNormal) * a.angular + Load(row.m_relpos2CrossNormal) * b.angular;
  if constexpr (M == Moving) along += Load(row.m_contactNormal1) * a.linear + Load(row.m_contactNormal2) * b.linear;
  btScalar delta = target - applied * row.m_cfm - SumXyz(along) * row.m_jacDiagABInv;
  const btScalar sum = applied + delta;
  if (sum < row.m_lowerLimit) {
    delta = row.m_lowerLimit - applied;
    applied = row.m_lowerLimit;
  } else if (Bounded && sum > row.m_upperLimit) {
    delta = row.m_upperLimit - applied;
    applied = row.m_upperLimit;
  } else {
    applied = sum;
  }
  const Lanes impulse = Lanes{} + delta;
  Apply<M, Scaled>(a, row.m_contactNormal1, row.m_angularComponentA, impulse);
  Apply<M, Scaled>(b, row.m_contactNormal2, row.m_angularComponentB, impulse);
  return delta * (btScalar(1) / row.m_jacDiagABInv);
}

// A row on its own: the bodies' velocities loaded, solved and stored back.
template <bool Bounded, Motion M = Moving, bool Scaled = true>
[[gnu::always_inline]] inline btScalar SolveAlone(btSolverBody& a, btSolverBody& b, const btSolverConstraint& row,
                                                  RowVelocities v, btScalar target, btScalar& applied) {
  Held<M> heldA(a, v), heldB(b, v);
  const btScalar error = Solve<Bounded, M, Scaled>(heldA, heldB, row, target, applied);
  heldA.Store();
  heldB.Store();
  return error;
}

// A row on the bodies' velocity changes, towards the row's target.
template <bool Bounded, Motion M = Moving, bool Scaled = true>
[[gnu::always_inline]] inline btScalar SolveVelocityRow(btSolverBody& a, btSolverBody& b,
                                                        const btSolverConstraint& row) {
  return SolveAlone<Bounded, M, Scaled>(a, b, row, Velocity, row.m_rhs, row.m_appliedImpulse);
}

// Whether every body of the group moves and turns freely (factors of one).
bool UnitFactors(const btAlignedObjectArray<btSolverBody>& bodies) {
  const btVector3 one(1, 1, 1);
  for (int i = 0; i < bodies.size(); ++i)
    if (bodies[i].m_linearFactor != one || bodies[i].m_angularFactor != one) return false;
  return true;
}

// Whether the rolling and spinning rows come three to a contact point, as Bullet sets them up
// (spinning about the normal, then rolling about two axes across it), each three on one pair of
// distinct bodies and one contact, so that they can be solved with the pair held in registers.
bool InThrees(const btConstraintArray& rows) {
  if (rows.size() % 3 != 0) return false;
  for (int j = 0; j < rows.size(); j += 3) {
    const btSolverConstraint& first = rows[j];
    if (first.m_solverBodyIdA == first.m_solverBodyIdB) return false;
    for (int k = 1; k < 3; ++k) {
      const btSolverConstraint& row = rows[j + k];
      if (row.m_solverBodyIdA != first.m_solverBodyIdA || row.m_solverBodyIdB != first.m_solverBodyIdB ||
          row.m_frictionIndex != first.m_frictionIndex)
        return false;
    }
  }
  return true;
}

// Rolling and spinning rows, bounded by their contact's normal impulse too and never beyond the
// row's friction. The rows of one group share their bodies and their contact.
template <Motion M, bool Scaled, int Group, class Solved>
void SolveRolling(btConstraintArray& rows, const btConstraintArray& contacts, btSolverBody* pool,
                  const Solved& solved) {
  for (int j = 0, n = rows.size(); j < n; j += Group) {
    const btScalar normal = contacts[rows[j].m_frictionIndex].m_appliedImpulse;
    if (!(normal > 0)) continue;
    Held<M> a(pool[rows[j].m_solverBodyIdA], Velocity), b(pool[rows[j].m_solverBodyIdB], Velocity);
    for (int k = j; k < j + Group; ++k) {
      btSolverConstraint& row = rows[k];
      const btScalar magnitude = std::min(row.m_friction * normal, row.m_friction);
      row.m_lowerLimit = -magnitude;
      row.m_upperLimit = magnitude;
      solved(Solve<true, M, Scaled>(a, b, row, row.m_rhs, row.m_appliedImpulse));
    }
    a.Store();
    b.Store();
  }
}

}  // namespace

ContactSolver::ContactSolver() { InstallRowRoutines(); }

void ContactSolver::InstallRowRoutines() {
  m_resolveSingleConstraintRowGeneric = SolveRow;
  m_resolveSingleConstraintRowLowerLimit = SolveRowLowerLimit;
  m_resolveSplitPenetrationImpulse = SolvePushRow;
}

btScalar ContactSolver::solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies,
                                                     btPersistentManifold** manifolds, int numManifolds,
                                                     btTypedConstraint** constraints, int numConstraints,
                                                     const btContactSolverInfo& info, btIDebugDraw* debugDrawer) {
  const btScalar result = btSequentialImpulseConstraintSolver::solveGroupCacheFriendlySetup(
      bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
  InstallRowRoutines();
  turningOnly_ = TurnsOnly(m_tmpSolverContactRollingFrictionConstraintPool);
  rollingInThrees_ = InThrees(m_tmpSolverContactRollingFrictionConstraintPool);
  unitFactors_ = UnitFactors(m_tmpSolverBodyPool);
  return result;
}

void ContactSolver::convertContacts(btPersistentManifold** manifolds, int numManifolds,
                                    const btContactSolverInfo& info) {
  for (int i = 0; i < numManifolds; ++i) {
    btPersistentManifold& manifold = *manifolds[i];
    // Most manifolds of a heap are of pairs whose boxes overlap and that are apart: they have no
    // point to convert. Every body of the group already has its solver body, so leaving them out
    // changes no row.
    if (manifold.getNumContacts() == 0) continue;
    const btCollisionObject& a = *manifold.getBody0();
    const btCollisionObject& b = *manifold.getBody1();
    if (a.hasAnisotropicFriction(btCollisionObject::CF_ANISOTROPIC_ROLLING_FRICTION) ||
        b.hasAnisotropicFriction(btCollisionObject::CF_ANISOTROPIC_ROLLING_FRICTION)) {
      convertContact(&manifold, info);
      continue;
    }
    // Bullet's conversion without its rolling and spinning rows, which are then set up here: the
    // same rows in the same order (they change no body's velocity, so they may come after the
    // contact's other rows), with each product of the inertia and an axis taken once, not twice.
    btScalar rolling[MANIFOLD_CACHE_SIZE];
    for (int j = 0; j < manifold.getNumContacts(); ++j) {
      rolling[j] = manifold.getContactPoint(j).m_combinedRollingFriction;
      manifold.getContactPoint(j).m_combinedRollingFriction = 0;
    }
    const int firstRow = m_tmpSolverContactConstraintPool.size();
    convertContact(&manifold, info);
    for (int j = 0, row = firstRow; j < manifold.getNumContacts(); ++j) {
      btManifoldPoint& point = manifold.getContactPoint(j);
      point.m_combinedRollingFriction = rolling[j];
      // The points Bullet made rows of (none for two bodies that cannot move).
      if (row == m_tmpSolverContactConstraintPool.size() ||
          point.getDistance() > manifold.getContactProcessingThreshold())
        continue;
      if (point.m_combinedRollingFriction > 0) AddTurningRows(point, row);
      ++row;
    }
  }
}

void ContactSolver::AddTurningRows(const btManifoldPoint& point, int contactRow) {
  const btSolverConstraint& contact = m_tmpSolverContactConstraintPool[contactRow];
  const btVector3& normal = point.m_normalWorldOnB;
  btVector3 across0(0, 0, 0), across1(0, 0, 0);
  btPlaneSpace1(normal, across0, across1);
  across0.normalize();
  across1.normalize();
  AddTurningRow(contact, contactRow, normal, point.m_combinedSpinningFriction);
  if (across0.length() > btScalar(0.001)) AddTurningRow(contact, contactRow, across0, point.m_combinedRollingFriction);
  if (across1.length() > btScalar(0.001)) AddTurningRow(contact, contactRow, across1, point.m_combinedRollingFriction);
}

void ContactSolver::AddTurningRow(const btSolverConstraint& contact, int contactRow, const btVector3& axis,
                                  btScalar friction) {
  btSolverConstraint& row = m_tmpSolverContactRollingFrictionConstraintPool.expandNonInitializing();
  const btSolverBody& bodyA = m_tmpSolverBodyPool[contact.m_solverBodyIdA];
  const btSolverBody& bodyB = m_tmpSolverBodyPool[contact.m_solverBodyIdB];
  const btRigidBody* a = bodyA.m_originalBody;
  const btRigidBody* b = bodyB.m_originalBody;
  const btVector3 none(0, 0, 0);
  row.m_frictionIndex = contactRow;
  row.m_contactNormal1 = none;
  row.m_contactNormal2 = -none;
  row.m_solverBodyIdA = contact.m_solverBodyIdA;
  row.m_solverBodyIdB = contact.m_solverBodyIdB;
  row.m_friction = friction;
  row.m_originalContactPoint = nullptr;
  row.m_appliedImpulse = 0;
  row.m_appliedPushImpulse = 0;
  // The first body turns against the axis, the second with it.
  row.m_relpos1CrossNormal = -axis;
  row.m_relpos2CrossNormal = axis;
  const btVector3 turnA = a ? a->getInvInertiaTensorWorld() * row.m_relpos1CrossNormal : none;
  const btVector3 turnB = b ? b->getInvInertiaTensorWorld() * row.m_relpos2CrossNormal : none;
  row.m_angularComponentA = a ? turnA * a->getAngularFactor() : none;
  row.m_angularComponentB = b ? turnB * b->getAngularFactor() : none;
  btScalar sum = 0;
  sum += turnA.dot(row.m_relpos1CrossNormal);
  sum += turnB.dot(row.m_relpos2CrossNormal);
  row.m_jacDiagABInv = btScalar(1) / sum;
  const btScalar along1 = row.m_contactNormal1.dot(a ? bodyA.m_linearVelocity + bodyA.m_externalForceImpulse : none) +
                          row.m_relpos1CrossNormal.dot(a ? bodyA.m_angularVelocity : none);
  const btScalar along2 = row.m_contactNormal2.dot(b ? bodyB.m_linearVelocity + bodyB.m_externalForceImpulse : none) +
                          row.m_relpos2CrossNormal.dot(b ? bodyB.m_angularVelocity : none);
  row.m_rhs = (btScalar(0) - (along1 + along2)) * row.m_jacDiagABInv;
  row.m_cfm = 0;
  row.m_lowerLimit = -friction;
  row.m_upperLimit = friction;
}

void ContactSolver::solveGroupCacheFriendlySplitImpulseIterations(btCollisionObject**, int, btPersistentManifold**, int,
                                                                  btTypedConstraint**, int,
                                                                  const btContactSolverInfo& info, btIDebugDraw*) {
  if (!info.m_splitImpulse) return;
  for (int iteration = 0; iteration < info.m_numIterations; ++iteration) {
    const btScalar residual = unitFactors_ ? IteratePushes<false>() : IteratePushes<true>();
    if (residual <= info.m_leastSquaresResidualThreshold) break;
  }
}

bool ContactSolver::SolvesContactsOnly(int numConstraints, const btContactSolverInfo& info) const {
  constexpr int BulletsOwn = SOLVER_RANDMIZE_ORDER | SOLVER_INTERLEAVE_CONTACT_AND_FRICTION_CONSTRAINTS;
  return numConstraints == 0 && m_tmpSolverNonContactConstraintPool.size() == 0 && !(info.m_solverMode & BulletsOwn);
}

bool ContactSolver::TurnsOnly(const btConstraintArray& rows) {
  for (int j = 0; j < rows.size(); ++j)
    if (!rows[j].m_contactNormal1.isZero() || !rows[j].m_contactNormal2.isZero()) return false;
  return true;
}

btScalar ContactSolver::solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies,
                                             btPersistentManifold** manifolds, int numManifolds,
                                             btTypedConstraint** constraints, int numConstraints,
                                             const btContactSolverInfo& info, btIDebugDraw* debugDrawer) {
  if (!SolvesContactsOnly(numConstraints, info))
    return btSequentialImpulseConstraintSolver::solveSingleIteration(
        iteration, bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
  // Contact rows take part in the first iterations only (joints may ask for more).
  if (iteration >= info.m_numIterations || m_tmpSolverBodyPool.size() == 0) return 0;
  return unitFactors_ ? Iterate<false>() : Iterate<true>();
}

template <bool Scaled>
btScalar ContactSolver::Iterate() {
  btSolverBody* pool = &m_tmpSolverBodyPool[0];
  const auto first = [pool](const btSolverConstraint& row) -> btSolverBody& { return pool[row.m_solverBodyIdA]; };
  const auto second = [pool](const btSolverConstraint& row) -> btSolverBody& { return pool[row.m_solverBodyIdB]; };
  btScalar residual = 0;
  const auto solved = [&residual](btScalar error) { residual = std::max(residual, error * error); };
  // Every contact's normal first, then friction bounded by the normal impulse just found.
  for (int j = 0, n = m_tmpSolverContactConstraintPool.size(); j < n; ++j) {
    const btSolverConstraint& row = m_tmpSolverContactConstraintPool[m_orderTmpConstraintPool[j]];
    solved(SolveVelocityRow<false, Moving, Scaled>(first(row), second(row), row));
  }
  for (int j = 0, n = m_tmpSolverContactFrictionConstraintPool.size(); j < n; ++j) {
    btSolverConstraint& row = m_tmpSolverContactFrictionConstraintPool[m_orderFrictionConstraintPool[j]];
    const btScalar normal = m_tmpSolverContactConstraintPool[row.m_frictionIndex].m_appliedImpulse;
    if (!(normal > 0)) continue;
    row.m_lowerLimit = -(row.m_friction * normal);
    row.m_upperLimit = row.m_friction * normal;
    solved(SolveVelocityRow<true, Moving, Scaled>(first(row), second(row), row));
  }
  if (turningOnly_ && rollingInThrees_)
    SolveRolling<Turning, Scaled, 3>(m_tmpSolverContactRollingFrictionConstraintPool, m_tmpSolverContactConstraintPool,
                                     pool, solved);
  else if (turningOnly_)
    SolveRolling<Turning, Scaled, 1>(m_tmpSolverContactRollingFrictionConstraintPool, m_tmpSolverContactConstraintPool,
                                     pool, solved);
  else
    SolveRolling<Moving, Scaled, 1>(m_tmpSolverContactRollingFrictionConstraintPool, m_tmpSolverContactConstraintPool,
                                    pool, solved);
  return residual;
}

template <bool Scaled>
btScalar ContactSolver::IteratePushes() {
  btScalar residual = 0;
  for (int j = 0, n = m_tmpSolverContactConstraintPool.size(); j < n; ++j) {
    const btSolverConstraint& row = m_tmpSolverContactConstraintPool[m_orderTmpConstraintPool[j]];
    // A row without penetration to recover pushes nothing.
    if (row.m_rhsPenetration == 0) continue;
    const btScalar error = SolveAlone<false, Moving, Scaled>(m_tmpSolverBodyPool[row.m_solverBodyIdA],
                                                             m_tmpSolverBodyPool[row.m_solverBodyIdB], row, Push,
                                                             row.m_rhsPenetration, row.m_appliedPushImpulse);
    residual = std::max(residual, error * error);
  }
  return residual;
}

btScalar ContactSolver::SolveRow(btSolverBody& a, btSolverBody& b, const btSolverConstraint& row) {
  return SolveVelocityRow<true>(a, b, row);
}

btScalar ContactSolver::SolveRowLowerLimit(btSolverBody& a, btSolverBody& b, const btSolverConstraint& row) {
  return SolveVelocityRow<false>(a, b, row);
}

btScalar ContactSolver::SolvePushRow(btSolverBody& a, btSolverBody& b, const btSolverConstraint& row) {
  // A row without penetration to recover pushes nothing.
  if (row.m_rhsPenetration == 0) return 0;
  return SolveAlone<false>(a, b, row, Push, row.m_rhsPenetration, row.m_appliedPushImpulse);
}

}  // namespace engine
