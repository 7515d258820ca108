// The triangle budget cuts a frame's draws into scenes of bounded size: each row is a frame's
// batches (triangles per instance, instances) and the draws and flushes that must come of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/TriangleBudget.h"

namespace quarvel::testing {
namespace {

struct BatchOf {
  long triangles;
  int instances;
};

// The draws as "instances" per call, "|" where a flush follows, the way MeshPass issues them.
std::string Schedule(long budget, const std::vector<BatchOf>& batches) {
  engine::render_detail::TriangleBudget triangles(budget);
  std::string drawn;
  for (const BatchOf& batch : batches) {
    for (int done = 0; done < batch.instances;) {
      const int count = triangles.InstancesToDraw(batch.triangles, batch.instances - done);
      done += count;
      if (!drawn.empty()) drawn += ' ';
      drawn += std::to_string(count);
      if (triangles.Submitted(batch.triangles * count)) drawn += '|';
    }
  }
  return drawn;
}

TEST(TriangleBudget, FlushesEachTimeTheBudgetIsSpentAndCutsBatchesThatDoNotFit) {
  const struct {
    const char* name;
    long budget;
    std::vector<BatchOf> batches;
    const char* expected;
  } rows[] = {
      {"no budget: one draw a batch, never a flush", 0, {{4600, 40}, {3000, 12}}, "40 12"},
      {"batches that fit are drawn whole", 10000, {{1000, 3}, {2000, 2}}, "3 2"},
      {"spending the budget exactly flushes", 10000, {{1000, 4}, {2000, 3}}, "4 3|"},
      {"a batch too big is cut where the budget runs out", 10000, {{1000, 25}}, "10| 10| 5"},
      {"the cut counts what came before in the scene", 10000, {{4000, 1}, {1000, 10}}, "1 6| 4"},
      {"an instance larger than the budget is drawn alone", 10000, {{25000, 3}, {100, 2}}, "1| 1| 1| 2"},
      {"the count carries over from batch to batch, and a scene ends past the budget by less than an instance",
       5000, {{1500, 2}, {1500, 2}, {1500, 2}}, "2 1 1| 2"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Schedule(row.budget, row.batches), row.expected);
  }
}

}  // namespace
}  // namespace quarvel::testing
