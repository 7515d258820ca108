// The physics stage: fixed substeps out of the frame's game time.
#include <algorithm>

#include "physics/PhysicsWorld.h"
#include "physics/internal/PhysicsWorldImpl.h"

namespace engine {

void PhysicsWorld::StepFrame(float seconds) {
  Impl& m = *impl_;
  m.Flush();
  const double step = m.settings.fixedTimeStep;
  m.accumulator += std::max(0.0f, seconds);
  int done = 0;
  // A frame of exactly one substep must not fall short by rounding.
  while (m.accumulator + 1e-6 >= step) {
    if (done == m.settings.maxSubSteps) {
      m.accumulator = 0;
      break;
    }
    if (done == 0) m.ReadScene();
    m.SubStep();
    m.accumulator -= step;
    ++done;
  }
  m.accumulator = std::max(0.0, m.accumulator);
  if (done > 0) m.WriteScene();
  m.DeliverContacts();
}

void PhysicsWorld::StepOnce() {
  Impl& m = *impl_;
  m.Flush();
  m.ReadScene();
  m.SubStep();
  m.WriteScene();
  m.DeliverContacts();
}

void PhysicsWorld::Impl::SubStep() {
  const btScalar step = settings.fixedTimeStep;
  world->stepSimulation(step, 0, step);
  ++subSteps;
  CollectContacts();
}

}  // namespace engine
