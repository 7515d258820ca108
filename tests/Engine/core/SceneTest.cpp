/*
 * Tests when a scene load takes effect, in which order its calls and events come, and that a
 * failed one changes nothing. Markers and handlers for the two scene events write to one list, so
 * creation, destruction and notifications can be compared as a single sequence. LoadAsync only
 * asks for a known scene; the next Step carries the load out.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "core/Runtime.h"
#include "core/Scenes.h"

namespace {

using namespace engine;

std::vector<std::string> events;

class Marker : public Component {
 public:
  explicit Marker(std::string n) : name(std::move(n)) {}
  std::string name;

 protected:
  void OnCreate() override { events.push_back(name + ".create"); }
  void OnDestroyed() override { events.push_back(name + ".destroyed"); }
};

class SceneLoading : public quarvel::testing::EngineFixture {
 protected:
  SceneLoading() {
    events.clear();
    Scenes::Register("One", [] { SceneObject::Create("one").AddComponent<Marker>("one"); });
    Scenes::Register("Two", [] { SceneObject::Create("two").AddComponent<Marker>("two"); });
    Scenes::SceneLoaded().Add(Delegate<void(Scene, SceneLoadMode)>::Lambda(
        [](Scene s, SceneLoadMode) { events.push_back("loaded " + s.name); }));
    Scenes::ActiveSceneChanged().Add(Delegate<void(Scene, Scene)>::Lambda(
        [](Scene from, Scene to) { events.push_back("active " + from.name + "->" + to.name); }));
  }
  ~SceneLoading() override {
    Scenes::Unregister("One");
    Scenes::Unregister("Two");
  }
};

TEST_F(SceneLoading, CompletesAtTheStartOfTheNextFrameWithItsEvents) {
  Step();
  auto load = Scenes::LoadAsync("One");
  EXPECT_FALSE(load->IsDone());
  EXPECT_TRUE(events.empty());
  Step();
  EXPECT_TRUE(load->IsDone());
  EXPECT_TRUE(load->Succeeded());
  EXPECT_EQ(Scenes::Active().name, "One");
  // The scene's components exist before either event, and the active scene changes before the load
  // is announced. Nothing stands ahead of the arrow because no scene had been loaded yet.
  EXPECT_EQ(events, (std::vector<std::string>{"one.create", "active ->One", "loaded One"}));
}

TEST_F(SceneLoading, SingleModeReplacesTheSceneButKeepsSurvivors) {
  Scenes::LoadAsync("One");
  Step();
  auto& keeper = SceneObject::Create("keeper");
  keeper.AddComponent<Marker>("keeper");
  keeper.KeepAcrossScenes();
  events.clear();
  Scenes::LoadAsync("Two");
  Step();
  // The old scene is destroyed before the new one is built, and the keeper has no entry.
  EXPECT_EQ(events, (std::vector<std::string>{"one.destroyed", "two.create", "active One->Two", "loaded Two"}));
  std::vector<std::string> roots;
  for (auto* r : runtime().RootObjects()) roots.push_back(r->Name());
  EXPECT_EQ(roots, (std::vector<std::string>{"keeper", "two"}));
}

TEST_F(SceneLoading, UnknownSceneIsAnErrorAndChangesNothing) {
  auto load = Scenes::LoadAsync("Nowhere");
  // An unknown name fails at once, with no Step needed. IsDone only says that the load is over;
  // Succeeded tells how it ended.
  EXPECT_TRUE(load->IsDone());
  EXPECT_FALSE(load->Succeeded());
  EXPECT_TRUE(log().Contains(LogLevel::Error, "Scene 'Nowhere' is not registered."));
  // A frame later there is still no event, so nothing was left waiting.
  Step();
  EXPECT_TRUE(events.empty());
}

}  // namespace
