#pragma once
// A headless runtime for the tests that load the game's object kinds (recipes, meshes, the
// matchers library): the resources they cache are dropped after each test, and the meshes go with
// the test's runtime, so the next one loads them afresh.
#include "EngineFixture.h"
#include "resources/Resources.h"

namespace quarvel::testing {

class MatchersContentFixture : public EngineFixture {
 protected:
  ~MatchersContentFixture() override { engine::Resources::Reset(); }
};

}  // namespace quarvel::testing
