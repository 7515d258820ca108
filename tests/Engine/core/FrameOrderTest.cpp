/*
 * Pins down the order in which the runtime calls components during a frame, on activation and on
 * destruction. Recorder components append their name and the call to the shared calls list, and
 * each test steps the runtime and compares the whole list, so an extra call fails as surely as a
 * missing one. The fixture empties the list before a test, and some tests clear it again to leave
 * out the set-up calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "core/Runtime.h"
#include "core/SceneObject.h"
#include "core/Template.h"

namespace {

using engine::Component;
using engine::FrameStage;
using engine::Ref;
using engine::SceneObject;

std::vector<std::string> calls;

class Recorder : public Component {
 public:
  explicit Recorder(std::string n) : name(std::move(n)) {}
  std::string name;

 protected:
  void OnCreate() override { calls.push_back(name + ".create"); }
  void OnActivated() override { calls.push_back(name + ".activated"); }
  void OnFirstFrame() override { calls.push_back(name + ".first"); }
  void OnFrame() override { calls.push_back(name + ".frame"); }
  void OnDeactivated() override { calls.push_back(name + ".deactivated"); }
  void OnDestroyed() override { calls.push_back(name + ".destroyed"); }
  void OnApplicationPause(bool paused) override { calls.push_back(name + (paused ? ".paused" : ".resumed")); }
};

class FrameOrder : public quarvel::testing::EngineFixture {
 protected:
  FrameOrder() { calls.clear(); }
};

TEST_F(FrameOrder, StagesRunInTheFrameOrder) {
  // The hooks are added in a different order from the one expected, so the result shows the stage
  // deciding and not the order of registration.
  for (auto [stage, name] : {std::pair{FrameStage::Render, "render"},
                             {FrameStage::Input, "input"},
                             {FrameStage::Animation, "animation"},
                             {FrameStage::Physics, "physics"}})
    runtime().AddStageHook(stage, [n = std::string(name)] { calls.push_back(n); });
  SceneObject::Create("a").AddComponent<Recorder>("a");
  calls.clear();
  Step();
  // First-frame calls fall between the input and physics hooks, and per-frame calls between the
  // physics and animation hooks.
  EXPECT_EQ(calls, (std::vector<std::string>{"input", "a.first", "physics", "a.frame", "animation", "render"}));
}

TEST_F(FrameOrder, CreationIsImmediateAndFirstFrameComesBeforeTheFirstFrameCall) {
  auto& obj = SceneObject::Create("a");
  obj.AddComponent<Recorder>("a");
  EXPECT_EQ(calls, (std::vector<std::string>{"a.create", "a.activated"}));
  Step();
  Step();
  EXPECT_EQ(calls, (std::vector<std::string>{"a.create", "a.activated", "a.first", "a.frame", "a.frame"}));
}

// A component created during the per-frame calls gets its first-frame call in the next frame.
class Spawner : public Component {
 protected:
  void OnFrame() override {
    // The flag limits this to one spawn; without it the second step would create another object
    // and add its calls to the list.
    if (!spawned) SceneObject::Create("late").AddComponent<Recorder>("late");
    spawned = true;
  }
  bool spawned = false;
};

TEST_F(FrameOrder, ComponentsMadeDuringAFrameStartNextFrame) {
  SceneObject::Create("s").AddComponent<Spawner>();
  Step();
  // Creation and activation happen at once inside the spawner's frame call, but neither late.first
  // nor late.frame follows in the same step.
  EXPECT_EQ(calls, (std::vector<std::string>{"late.create", "late.activated"}));
  Step();
  EXPECT_EQ(calls, (std::vector<std::string>{"late.create", "late.activated", "late.first", "late.frame"}));
}

TEST_F(FrameOrder, InactiveObjectsGetNoCallsUntilActivated) {
  auto& parent = SceneObject::Create("p");
  parent.SetActive(false);
  auto& child = SceneObject::Create("c", &parent);
  child.AddComponent<Recorder>("c");
  Step();
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(child.ActiveInHierarchy());
  // The argument says whether inactive objects are searched too. The child is itself switched on,
  // but its parent is off, and that is enough to hide it.
  EXPECT_NE(parent.GetComponentInChildren<Recorder>(true), nullptr);
  EXPECT_EQ(parent.GetComponentInChildren<Recorder>(false), nullptr);
  EXPECT_EQ(runtime().FindComponent<Recorder>(), nullptr);
  EXPECT_NE(runtime().FindComponent<Recorder>(true), nullptr);

  parent.SetActive(true);
  Step();
  parent.SetActive(false);
  Step();
  // The creation call was held back until the parent was switched on. The last step adds nothing,
  // because the object was off again before it.
  EXPECT_EQ(calls, (std::vector<std::string>{"c.create", "c.activated", "c.first", "c.frame", "c.deactivated"}));
}

TEST_F(FrameOrder, DestructionHappensAtTheEndOfTheFrame) {
  auto& obj = SceneObject::Create("a");
  auto& child = SceneObject::Create("child", &obj);
  child.AddComponent<Recorder>("child");
  obj.AddComponent<Recorder>("a");
  Ref<SceneObject> ref(&obj);
  Ref<SceneObject> childRef(&child);
  // The physics stage comes before the per-frame calls, so the object is already marked for
  // destruction when they are due.
  runtime().AddStageHook(FrameStage::Physics, [&] {
    // A second step would find the reference empty, and the IsDestroying check avoids destroying
    // an object that is already marked.
    if (ref && !ref->IsDestroying()) SceneObject::Destroy(ref.Get());
  });
  calls.clear();
  Step();
  // Still called in the frame that destroyed it, then torn down parent first.
  EXPECT_EQ(calls, (std::vector<std::string>{"child.first", "a.first", "child.frame", "a.frame", "a.deactivated",
                                             "a.destroyed", "child.deactivated", "child.destroyed"}));
  EXPECT_FALSE(ref);
  // The child was never destroyed by name; it went with its parent.
  EXPECT_FALSE(childRef);
  EXPECT_TRUE(runtime().RootObjects().empty());
}

TEST_F(FrameOrder, AComponentCanBeDestroyedAloneAtTheEndOfTheFrame) {
  auto& obj = SceneObject::Create("a");
  auto& first = obj.AddComponent<Recorder>("first");
  obj.AddComponent<Recorder>("second");
  Step();
  calls.clear();
  Ref<Recorder> ref(&first);
  Component::Destroy(&first);
  EXPECT_EQ(obj.GetComponent<Recorder>()->name, "second");  // skipped by searches at once
  Step();
  // Although searches skip it at once, the destroyed component still gets its frame call in this
  // step and is torn down after it.
  EXPECT_EQ(calls, (std::vector<std::string>{"first.frame", "second.frame", "first.deactivated", "first.destroyed"}));
  EXPECT_FALSE(ref);
  EXPECT_EQ(obj.ComponentCount(), 1u);
}

TEST_F(FrameOrder, PauseAndResumeReachActiveComponents) {
  SceneObject::Create("a").AddComponent<Recorder>("a");
  auto& off = SceneObject::Create("off");
  off.AddComponent<Recorder>("off");
  off.SetActive(false);
  calls.clear();
  runtime().SetPaused(true);
  // A repeated pause changes nothing, so one a.paused is expected from two calls. The inactive
  // object hears of neither pause nor resume.
  runtime().SetPaused(true);
  runtime().SetPaused(false);
  EXPECT_EQ(calls, (std::vector<std::string>{"a.paused", "a.resumed"}));
}

class Wired : public Component {
 public:
  Recorder* target = nullptr;
  bool sawTargetAtCreation = false;

 protected:
  // Stores whether the template's builder had set target by the time of the creation call.
  void OnCreate() override { sawTargetAtCreation = target != nullptr; }
};

TEST_F(FrameOrder, TemplatesAreWiredBeforeCreationCallsAndKeepTheirId) {
  engine::Template tpl("Icon", [](SceneObject& root) {
    auto& wired = root.AddComponent<Wired>();
    auto& image = SceneObject::Create("Image", &root);
    // This line runs after AddComponent, so the creation call has to wait until the builder is
    // done for the component to see its target.
    wired.target = &image.AddComponent<Recorder>("image");
  });
  const int id = tpl.InstanceId();
  auto& parent = SceneObject::Create("parent");
  parent.GetTransform().SetPosition({10, 0, 0});
  SceneObject& copy = tpl.Instantiate({1, 2, 3}, engine::IdentityRotation(), &parent);
  EXPECT_EQ(tpl.InstanceId(), id);
  EXPECT_NE(copy.InstanceId(), id);
  EXPECT_EQ(copy.Parent(), &parent);
  EXPECT_EQ(copy.Name(), "Icon");
  EXPECT_TRUE(copy.GetComponent<Wired>()->sawTargetAtCreation);
  // The parent stands at x = 10. Adding its offset to the requested position would give 11.
  EXPECT_FLOAT_EQ(copy.GetTransform().Position().x, 1);
  EXPECT_NE(copy.Find("Image"), nullptr);
  // The prototype is for reading only: none of its components is ever created.
  calls.clear();
  EXPECT_NE(tpl.Prototype().GetComponent<Wired>(), nullptr);
  EXPECT_TRUE(calls.empty());
}

}  // namespace
