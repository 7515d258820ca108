#pragma once
// The world's constraint solver (Bullet types); included by the physics sources only.
//
// Bullet's sequential impulse solver, with the rows it solves done four lanes at a time. A heap
// in play solves over two thousand rows eight times every substep (for each contact point its
// normal, one friction direction, and a spinning and two rolling rows), plus the split
// impulses' push rows; the packaged library solves each row one float at a time, through two
// calls and a pointer. These routines do the same sums with the three lanes of each vector at
// once, leave out the linear sums of the rolling and spinning rows (which only turn their
// bodies), and leave the fourth lane of every vector they update as it was. Holding the pair's
// velocities in registers across a contact point's three rolling and spinning rows, and leaving
// out multiplications by factors of one, change no bit of what they give.
//
// An iteration over contacts alone (the world has no joints) runs them inline, in Bullet's order
// and with its friction limits, and so do the split impulse's push iterations; joints, a
// shuffled order and interleaved friction go to Bullet's iteration, which calls the same routines
// through its pointers. Bullet puts its own routines back whenever the solver mode changes, so
// they are installed again after each setup. The setup is Bullet's, except that manifolds without
// points are left out and the rolling and spinning rows are set up here, with the same values
// and each product of a body's inertia and an axis taken once instead of twice.
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>

#include "physics/internal/BulletVersion.h"

namespace engine {

class ContactSolver final : public btSequentialImpulseConstraintSolver {
 public:
  ContactSolver();

  btScalar solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                                        int numManifolds, btTypedConstraint** constraints, int numConstraints,
                                        const btContactSolverInfo& info, btIDebugDraw* debugDrawer) override;
  void convertContacts(btPersistentManifold** manifolds, int numManifolds, const btContactSolverInfo& info) override;
  void solveGroupCacheFriendlySplitImpulseIterations(btCollisionObject** bodies, int numBodies,
                                                     btPersistentManifold** manifolds, int numManifolds,
                                                     btTypedConstraint** constraints, int numConstraints,
                                                     const btContactSolverInfo& info,
                                                     btIDebugDraw* debugDrawer) override;
  btScalar solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies,
                                btPersistentManifold** manifolds, int numManifolds, btTypedConstraint** constraints,
                                int numConstraints, const btContactSolverInfo& info,
                                btIDebugDraw* debugDrawer) override;

  // One row: the impulse change that brings the row's relative velocity to its target within its
  // limits, applied to both bodies' velocity changes; returns the row's remaining error.
  static btScalar SolveRow(btSolverBody& a, btSolverBody& b, const btSolverConstraint& row);
  // The same for a row with no upper limit (a contact's normal).
  static btScalar SolveRowLowerLimit(btSolverBody& a, btSolverBody& b, const btSolverConstraint& row);
  // The split impulse's row: pushes penetrating bodies apart through their push and turn
  // velocities, which move them without adding speed.
  static btScalar SolvePushRow(btSolverBody& a, btSolverBody& b, const btSolverConstraint& row);

 private:
  void InstallRowRoutines();
  // The spinning row and the two rolling rows of a contact point, after its contact row.
  void AddTurningRows(const btManifoldPoint& point, int contactRow);
  void AddTurningRow(const btSolverConstraint& contact, int contactRow, const btVector3& axis, btScalar friction);
  // Whether an iteration is this solver's to run: contacts only, in a fixed order.
  bool SolvesContactsOnly(int numConstraints, const btContactSolverInfo& info) const;
  // Whether every row holds turning alone (as Bullet sets up rolling and spinning rows), so
  // that the linear sums can be left out.
  static bool TurnsOnly(const btConstraintArray& rows);
  // One iteration over the contact rows, or over their push rows; Scaled for bodies with linear
  // or angular factors.
  template <bool Scaled>
  btScalar Iterate();
  template <bool Scaled>
  btScalar IteratePushes();

  // Of this group: whether its rolling and spinning rows turn only, and come three to a contact;
  // whether all its bodies move and turn freely.
  bool turningOnly_ = false;
  bool rollingInThrees_ = false;
  bool unitFactors_ = false;
};

}  // namespace engine
