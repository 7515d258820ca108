/*
 * Pins down when a runtime runs, finds, replaces and destroys its systems. The fake systems and
 * one component append to a shared list of strings, and the tests compare that list with the exact
 * sequence they expect. Where the runtime's own teardown is under test, it lives in an inner
 * block, so its destructors have logged before the comparison. The list is global because
 * destructors write to it, and the fixture empties it before each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Runtime.h"
#include "core/SceneObject.h"

namespace {

using namespace engine;

std::vector<std::string> calls;

// Records its stage runs and its destruction under a name.
template <int Kind>
class NamedSystem final : public RuntimeSystem {
 public:
  // Kind is not used in the body: it only makes each alias a distinct type, which lookup by type
  // needs.
  explicit NamedSystem(std::string name) : name_(std::move(name)) {}
  ~NamedSystem() override { calls.push_back(name_ + " destroyed"); }

 private:
  void RunStage() override { calls.push_back(name_); }
  std::string name_;
};
using InputLike = NamedSystem<0>;
using PhysicsLike = NamedSystem<1>;
using RenderLike = NamedSystem<2>;
using StateLike = NamedSystem<3>;

// Uses a system from its destruction call, as a body leaving the physics world does.
class SystemUser : public Component {
 protected:
  void OnDestroyed() override {
    // The lookup happens during destruction, so the logged text tells whether the runtime still
    // held its systems when the object went.
    calls.push_back(Runtime::Current().FindSystem<PhysicsLike>() ? "object destroyed, system there"
                                                                 : "object destroyed, system gone");
  }
};

class RuntimeSystems : public ::testing::Test {
 protected:
  RuntimeSystems() { calls.clear(); }
};

TEST_F(RuntimeSystems, RunInTheirStagesAndDieAfterTheObjectsNewestFirst) {
  {
    Runtime runtime(std::make_unique<ManualClock>());
    runtime.AddSystem(FrameStage::Input, std::make_unique<InputLike>("input"));
    runtime.AddSystem(FrameStage::Physics, std::make_unique<PhysicsLike>("physics"));
    runtime.AddSystem(FrameStage::Render, std::make_unique<RenderLike>("render"));
    // Registered after the physics system, so it runs after it within the same stage.
    runtime.AddStageHook(FrameStage::Physics, [] { calls.push_back("physics hook"); });
    SceneObject::Create("user").AddComponent<SystemUser>();
    runtime.RunFrame();
  }
  EXPECT_EQ(calls,
            (std::vector<std::string>{"input", "physics", "physics hook", "render", "object destroyed, system there",
                                      "render destroyed", "physics destroyed", "input destroyed"}));
}

TEST_F(RuntimeSystems, AStateSystemRunsInNoStageAndBelongsToItsRuntimeAlone) {
  {
    Runtime runtime(std::make_unique<ManualClock>());
    runtime.AddSystem(FrameStage::Input, std::make_unique<InputLike>("input"));
    runtime.AddSystem(std::make_unique<StateLike>("state"));
    EXPECT_EQ(Runtime::CurrentSystem<StateLike>(), runtime.FindSystem<StateLike>());
    runtime.RunFrame();
    runtime.RunFrame();
  }
  // Two frames log input twice and state not once; state is still destroyed with the runtime, and
  // first, being the newest.
  EXPECT_EQ(calls, (std::vector<std::string>{"input", "input", "state destroyed", "input destroyed"}));
  EXPECT_EQ(Runtime::CurrentSystem<StateLike>(), nullptr);
  Runtime next(std::make_unique<ManualClock>());
  EXPECT_EQ(Runtime::CurrentSystem<StateLike>(), nullptr);
}

TEST_F(RuntimeSystems, AreFoundByTypeAndReplacedOrRemovedOnePerType) {
  Runtime runtime(std::make_unique<ManualClock>());
  EXPECT_EQ(runtime.FindSystem<PhysicsLike>(), nullptr);
  PhysicsLike& first = runtime.AddSystem(FrameStage::Physics, std::make_unique<PhysicsLike>("first"));
  EXPECT_EQ(runtime.FindSystem<PhysicsLike>(), &first);
  EXPECT_EQ(runtime.FindSystem<InputLike>(), nullptr);
  // The old system of this type is destroyed before the next frame could run it, so `first` must
  // not be used from here on.
  PhysicsLike& second = runtime.AddSystem(FrameStage::Physics, std::make_unique<PhysicsLike>("second"));
  EXPECT_EQ(runtime.FindSystem<PhysicsLike>(), &second);
  runtime.RunFrame();
  runtime.RemoveSystem<PhysicsLike>();
  EXPECT_EQ(runtime.FindSystem<PhysicsLike>(), nullptr);
  runtime.RunFrame();
  EXPECT_EQ(calls, (std::vector<std::string>{"first destroyed", "second", "second destroyed"}));
}

TEST_F(RuntimeSystems, ASystemRemovedByAnEarlierHookOfItsStageIsNotRun) {
  Runtime runtime(std::make_unique<ManualClock>());
  // Registered before the system, so the removal happens while the physics stage is already under
  // way.
  runtime.AddStageHook(FrameStage::Physics, [&runtime] { runtime.RemoveSystem<PhysicsLike>(); });
  runtime.AddSystem(FrameStage::Physics, std::make_unique<PhysicsLike>("physics"));
  runtime.RunFrame();
  EXPECT_EQ(calls, (std::vector<std::string>{"physics destroyed"}));
}

}  // namespace
