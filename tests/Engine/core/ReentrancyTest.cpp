// Calls that change the tree while the runtime is delivering other calls.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "core/Log.h"
#include "core/Routine.h"
#include "core/Runtime.h"
#include "core/Scenes.h"
#include "core/Template.h"

namespace {

using namespace engine;

std::vector<std::string> calls;

// Logs each call before running the optional hook for it, so whatever the hook sets off appears
// after the call that caused it. The creation call is also logged at its end, which shows what ran
// nested inside it.
class Recorder : public Component {
 public:
  explicit Recorder(std::string n) : name(std::move(n)) {}
  std::string name;
  std::function<void(Recorder&)> onCreate, onActivated, onFrame, onDeactivated, onDestroyed;

 protected:
  void OnCreate() override {
    calls.push_back(name + ".create");
    if (onCreate) onCreate(*this);
    calls.push_back(name + ".create-end");
  }
  void OnActivated() override {
    calls.push_back(name + ".activated");
    if (onActivated) onActivated(*this);
  }
  void OnFrame() override {
    calls.push_back(name + ".frame");
    if (onFrame) onFrame(*this);
  }
  void OnDeactivated() override {
    calls.push_back(name + ".deactivated");
    if (onDeactivated) onDeactivated(*this);
  }
  void OnDestroyed() override {
    calls.push_back(name + ".destroyed");
    if (onDestroyed) onDestroyed(*this);
  }
};

class Reentrancy : public quarvel::testing::EngineFixture {
 protected:
  Reentrancy() { calls.clear(); }
  // The scene registry is static and a registered builder may refer to a test's locals, so the
  // name must not stay behind. This also runs after tests that registered nothing.
  ~Reentrancy() override { Scenes::Unregister("Nest"); }
};

// A component that builds more objects from its creation call, inside an outer build (a scene
// or a template), must finish that call before it is activated, and the outer build's other
// components keep their order after it.
TEST_F(Reentrancy, ATemplateMadeInACreationCallInsideABuildDoesNotActivateItsMakerEarly) {
  const Template inner("Inner", [](SceneObject& root) { root.AddComponent<Recorder>("inner"); });
  // The same two objects are built once as a scene and once inside a template, and both ways must
  // give the same order of calls.
  auto build = [&inner] {
    SceneObject::Create("maker").AddComponent<Recorder>("maker").onCreate = [&inner](Recorder&) {
      inner.Instantiate();
    };
    SceneObject::Create("after").AddComponent<Recorder>("after");
  };
  // The inner template is complete, activation included, before maker.create-end. The maker is
  // activated only after that, and then the outer build goes on with after.
  const std::vector<std::string> expected{"maker.create",    "inner.create",     "inner.create-end",
                                          "inner.activated", "maker.create-end", "maker.activated",
                                          "after.create",    "after.create-end", "after.activated"};
  struct Row {
    const char* name;
    std::function<void()> run;
    std::vector<std::string> then;  // the frame's later calls, in creation order
  };
  const Template outer("Outer", [&build](SceneObject&) { build(); });
  Scenes::Register("Nest", build);
  // The scene is loaded within Step, so its objects get their frame calls in that same step. The
  // template row takes no step and expects nothing further.
  for (const Row& row : {Row{"scene build",
                             [this] {
                               Scenes::LoadAsync("Nest");
                               Step();
                             },
                             {"maker.frame", "inner.frame", "after.frame"}},
                         Row{"template", [&outer] { outer.Instantiate(); }, {}}}) {
    SCOPED_TRACE(row.name);
    calls.clear();
    row.run();
    std::vector<std::string> want = expected;
    want.insert(want.end(), row.then.begin(), row.then.end());
    EXPECT_EQ(calls, want);
  }
}

TEST_F(Reentrancy, AnObjectSwitchedOffInItsOwnCreationCallActivatesNothingUntilSwitchedOn) {
  auto& obj = SceneObject::Create("obj");
  obj.SetActive(false);
  // The hook switches the owner off while the owner is being switched on, before b has had its
  // turn.
  obj.AddComponent<Recorder>("a").onCreate = [](Recorder& r) { r.Owner().SetActive(false); };
  obj.AddComponent<Recorder>("b");
  obj.SetActive(true);
  // The activation stops there: a is created but not activated, and b has not even had its
  // creation call.
  EXPECT_EQ(calls, (std::vector<std::string>{"a.create", "a.create-end"}));
  EXPECT_FALSE(obj.ActiveInHierarchy());
  Step();
  calls.clear();
  obj.SetActive(true);
  Step();
  // On the second try a is not created again and goes straight to its activation, while b starts
  // with its creation call.
  EXPECT_EQ(calls,
            (std::vector<std::string>{"a.activated", "b.create", "b.create-end", "b.activated", "a.frame", "b.frame"}));
}

TEST_F(Reentrancy, DestroyingDuringFrameCallsWaitsForTheEndOfTheFrame) {
  auto& first = SceneObject::Create("first");
  auto& second = SceneObject::Create("second");
  Ref<SceneObject> secondRef(&second);
  auto& killer = first.AddComponent<Recorder>("first");
  second.AddComponent<Recorder>("second");
  Step();
  // The reference is captured by value and follows the object, so the hook holds no bare pointer
  // to something that is about to be destroyed.
  killer.onFrame = [secondRef](Recorder& self) {
    Component::Destroy(&self);
    SceneObject::Destroy(secondRef.Get());
    SceneObject::Create("spawned").AddComponent<Recorder>("spawned");
  };
  calls.clear();
  Step();
  // The second object still gets its frame call after being marked, and the spawned one is
  // activated at once but waits a frame for its own. Both teardowns come after the last frame
  // call, in the order they were asked for.
  EXPECT_EQ(calls, (std::vector<std::string>{"first.frame", "spawned.create", "spawned.create-end", "spawned.activated",
                                             "second.frame", "first.deactivated", "first.destroyed",
                                             "second.deactivated", "second.destroyed"}));
  EXPECT_FALSE(secondRef);
  // Destroying the component left its object in place, now empty.
  EXPECT_EQ(first.ComponentCount(), 0u);
  calls.clear();
  Step();
  EXPECT_EQ(calls, (std::vector<std::string>{"spawned.frame"}));
}

TEST_F(Reentrancy, DestructionCallsThatDestroyMoreFinishInTheSameFrame) {
  auto& a = SceneObject::Create("a");
  auto& b = SceneObject::Create("b");
  Ref<SceneObject> bRef(&b);
  // This hook runs during the teardown at the end of the frame, so b is marked when destruction is
  // already under way.
  a.AddComponent<Recorder>("a").onDestroyed = [bRef](Recorder&) { SceneObject::Destroy(bRef.Get()); };
  b.AddComponent<Recorder>("b");
  SceneObject::Destroy(&a);
  Step();
  // One step has to remove both objects, so the teardown must also take up what was added while it
  // ran.
  EXPECT_FALSE(bRef);
  EXPECT_TRUE(runtime().RootObjects().empty());
}

TEST_F(Reentrancy, ReparentingBetweenRootsAndChildrenDecidesWhatASceneLoadKeeps) {
  Scenes::Register("Nest", [] {});
  auto& keeper = SceneObject::Create("keeper");
  keeper.KeepAcrossScenes();
  auto& kept = SceneObject::Create("kept");  // a root of the scene, moved under the keeper
  kept.AddComponent<Recorder>("kept");
  kept.SetParent(&keeper);
  auto& leaving = SceneObject::Create("leaving", &keeper);  // a keeper's child moved to the top
  leaving.AddComponent<Recorder>("leaving");
  leaving.SetParent(nullptr);
  // Being kept follows the present parent. The object moved under the keeper gains it, and the one
  // moved to the top loses it although it was created under the keeper.
  EXPECT_TRUE(kept.IsKeptAcrossScenes());
  EXPECT_FALSE(leaving.IsKeptAcrossScenes());
  calls.clear();
  Scenes::LoadAsync("Nest");
  Step();
  // The load takes place inside the step and before the frame calls, so leaving is gone by then
  // and kept still gets its frame.
  EXPECT_EQ(calls, (std::vector<std::string>{"leaving.deactivated", "leaving.destroyed", "kept.frame"}));
  // The keeper is the one root left, since kept is now its child and the new scene builds nothing.
  ASSERT_EQ(runtime().RootObjects().size(), 1u);
  EXPECT_EQ(keeper.Find("kept"), &kept);
}

TEST_F(Reentrancy, MovingUnderAnInactiveParentAndBackSwitchesComponents) {
  auto& off = SceneObject::Create("off");
  off.SetActive(false);
  auto& obj = SceneObject::Create("obj");
  obj.AddComponent<Recorder>("obj");
  obj.SetParent(&off);
  obj.SetParent(nullptr);
  // Moving under the inactive parent deactivates the component and moving back activates it, both
  // at once and without a step. The creation call is not repeated.
  EXPECT_EQ(calls, (std::vector<std::string>{"obj.create", "obj.create-end", "obj.activated", "obj.deactivated",
                                             "obj.activated"}));
}

// Counts the routine bodies in being. The loop has no end, so the count goes down only when the
// suspended routine is freed and its local count is destroyed.
Routine Forever(int& alive) {
  struct Count {
    int& n;
    ~Count() { --n; }
  } count{alive};
  ++alive;
  for (;;) co_await NextFrame{};
}

// The runtime tears down every object, kept ones too, and frees every routine, even one that
// a destruction call started on a component that was still alive.
TEST(RuntimeTeardown, DestroysEveryObjectAndFreesRoutinesStartedDuringTeardown) {
  ScopedLogCapture log;
  calls.clear();
  // Declared outside the block, because the routines freed with the runtime still write to it.
  int alive = 0;
  {
    Runtime runtime(std::make_unique<ManualClock>());
    auto& host = SceneObject::Create("host").AddComponent<Recorder>("host");
    auto& keeper = SceneObject::Create("keeper");
    keeper.KeepAcrossScenes();
    // Runs during the runtime's own teardown and starts a routine on another component, which must
    // then be freed as well.
    keeper.AddComponent<Recorder>("keeper").onDeactivated = [&host, &alive](Recorder&) {
      host.StartRoutine(Forever(alive));
    };
    host.StartRoutine(Forever(alive));
    runtime.RunFrame();
    EXPECT_EQ(alive, 1);
    calls.clear();
  }
  // The keeper goes first although it was created second, so the host is still alive when the
  // keeper's hook uses it.
  EXPECT_EQ(calls,
            (std::vector<std::string>{"keeper.deactivated", "keeper.destroyed", "host.deactivated", "host.destroyed"}));
  // Covers both the routine that was running before the teardown and the one started in it.
  EXPECT_EQ(alive, 0);
}

}  // namespace

namespace {

// A destruction call that moves a child out of the dying tree (a pool taking back what it lent)
// saves that child: it keeps its components and gets no destruction calls, whichever part of
// the tree made the call.
TEST_F(Reentrancy, AChildMovedOutOfADyingTreeByADestructionCallSurvives) {
  // The lender is the root of the dying tree and the sibling is a child created before the lent
  // one. In both cases the move happens before the teardown reaches lent.
  for (const char* mover : {"lender", "sibling"}) {
    SCOPED_TRACE(mover);
    auto& pool = SceneObject::Create("pool");
    auto& lender = SceneObject::Create("lender");
    auto& sibling = SceneObject::Create("sibling", &lender);
    auto& lent = SceneObject::Create("lent", &lender);
    lent.AddComponent<Recorder>("lent");
    Ref<SceneObject> lentRef(&lent);
    auto& moving = std::string(mover) == "lender" ? lender : sibling;
    // The lent object is held through a Ref and not by a plain reference, so the check after the
    // teardown can tell whether it survived.
    moving.AddComponent<Recorder>(mover).onDestroyed = [&pool, lentRef](Recorder&) { lentRef->SetParent(&pool); };
    Step();
    SceneObject::Destroy(&lender);
    Step();
    ASSERT_TRUE(lentRef);
    EXPECT_EQ(lentRef->Parent(), &pool);
    ASSERT_NE(lentRef->GetComponent<Recorder>(), nullptr);
    // Surviving is not enough: the component must still be switched on, or the frame call expected
    // below would not come.
    EXPECT_TRUE(lentRef->GetComponent<Recorder>()->IsActiveAndEnabled());
    calls.clear();
    Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"lent.frame"}));
    // Takes the lent object along as the pool's child, so the second round starts without
    // leftovers that would add calls to its list.
    SceneObject::Destroy(&pool);
    Step();
  }
}

}  // namespace
