#include "physics/ContactSolver.h"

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

// Adds impulse along the row to one body (a static body has no original and does not move).
template <Motion M>
void Apply(btSolverBody& body, RowVelocities v, const btVector3& normal, const btVector3& angularComponent,
           Lanes impulse) {
  if (!body.m_originalBody) return;
  if constexpr (M == Moving) {
    btVector3& linear = body.*v.linear;
    Store(linear, Load(linear) + Xyz(Load(normal) * Load(body.m_invMass) * impulse * Load(body.m_linearFactor)));
  }
  btVector3& angular = body.*v.angular;
  Store(angular, Load(angular) + Xyz(Load(angularComponent) * (impulse * Load(body.m_angularFactor))));
}

// Solves one row for its accumulated impulse applied (clamped to the row's limits, the upper
// one only if Bounded) and returns the impulse change scaled back to a velocity error.
template <bool Bounded, Motion M = Moving>
[[gnu::always_inline]] inline btScalar Solve(btSolverBody& a, btSolverBody& b, const btSolverConstraint& row,
                                             RowVelocities v, btScalar target, btScalar& applied) {
  Lanes along =
      Load(row.m_relpos1CrossNormal) * Load(a.*v.angular) + Load(row.m_relpos2CrossNormal) * Load(b.*v.angular);
  if constexpr (M == Moving)
    along += Load(row.m_contactNormal1) * Load(a.*v.linear) + Load(row.m_contactNormal2) * Load(b.*v.linear);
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
  Apply<M>(a, v, row.m_contactNormal1, row.m_angularComponentA, impulse);
  Apply<M>(b, v, row.m_contactNormal2, row.m_angularComponentB, impulse);
  return delta * (btScalar(1) / row.m_jacDiagABInv);
}

// A row on the bodies' velocity changes, towards the row's target.
template <bool Bounded, Motion M = Moving>
[[gnu::always_inline]] inline btScalar SolveVelocityRow(btSolverBody& a, btSolverBody& b,
                                                        const btSolverConstraint& row) {
  return Solve<Bounded, M>(a, b, row, Velocity, row.m_rhs, row.m_appliedImpulse);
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
  return result;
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
  btSolverBody* pool = &m_tmpSolverBodyPool[0];
  const auto first = [pool](const btSolverConstraint& row) -> btSolverBody& { return pool[row.m_solverBodyIdA]; };
  const auto second = [pool](const btSolverConstraint& row) -> btSolverBody& { return pool[row.m_solverBodyIdB]; };
  btScalar residual = 0;
  const auto solved = [&residual](btScalar error) { residual = std::max(residual, error * error); };
  // Every contact's normal first, then friction bounded by the normal impulse just found.
  for (int j = 0, n = m_tmpSolverContactConstraintPool.size(); j < n; ++j) {
    const btSolverConstraint& row = m_tmpSolverContactConstraintPool[m_orderTmpConstraintPool[j]];
    solved(SolveVelocityRow<false>(first(row), second(row), row));
  }
  for (int j = 0, n = m_tmpSolverContactFrictionConstraintPool.size(); j < n; ++j) {
    btSolverConstraint& row = m_tmpSolverContactFrictionConstraintPool[m_orderFrictionConstraintPool[j]];
    const btScalar normal = m_tmpSolverContactConstraintPool[row.m_frictionIndex].m_appliedImpulse;
    if (!(normal > 0)) continue;
    row.m_lowerLimit = -(row.m_friction * normal);
    row.m_upperLimit = row.m_friction * normal;
    solved(SolveVelocityRow<true>(first(row), second(row), row));
  }
  // Rolling and spinning: bounded by the normal impulse too, and never beyond the row's friction.
  for (int j = 0, n = m_tmpSolverContactRollingFrictionConstraintPool.size(); j < n; ++j) {
    btSolverConstraint& row = m_tmpSolverContactRollingFrictionConstraintPool[j];
    const btScalar normal = m_tmpSolverContactConstraintPool[row.m_frictionIndex].m_appliedImpulse;
    if (!(normal > 0)) continue;
    const btScalar magnitude = std::min(row.m_friction * normal, row.m_friction);
    row.m_lowerLimit = -magnitude;
    row.m_upperLimit = magnitude;
    solved(turningOnly_ ? SolveVelocityRow<true, Turning>(first(row), second(row), row)
                        : SolveVelocityRow<true>(first(row), second(row), row));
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
  return Solve<false>(a, b, row, Push, row.m_rhsPenetration, row.m_appliedPushImpulse);
}

}  // namespace engine
