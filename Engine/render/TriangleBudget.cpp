/*
 * Counts submitted triangles against a budget, sizing instanced draws to fit and signalling when
 * to flush.
 */
#include "render/TriangleBudget.h"

#include <algorithm>

namespace engine::render_detail {

int TriangleBudget::InstancesToDraw(long triangles, int instances) const {
  if (budget_ == 0 || triangles <= 0 || instances <= 1) return instances;
  // With a budget of 10000, 7000 submitted and 1200 per instance, 3000 / 1200 gives 2; a result of
  // 0 is raised to 1 so that drawing advances.
  const long fit = (budget_ - submitted_) / triangles;
  return static_cast<int>(std::clamp<long>(fit, 1, instances));
}

bool TriangleBudget::Submitted(long triangles) {
  if (budget_ == 0) return false;
  submitted_ += triangles;
  if (submitted_ < budget_) return false;
  submitted_ = 0;
  return true;
}

}  // namespace engine::render_detail
