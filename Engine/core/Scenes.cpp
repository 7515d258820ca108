#include "core/Scenes.h"

#include <map>

#include "core/Log.h"
#include "core/Runtime.h"

namespace engine {
namespace {
// The scenes the program has, by name, like a table of its code: registered before the run that
// loads them (the game's start, a test). Which scene is loaded is the runtime's.
std::map<std::string, Scenes::Builder>& Registry() {
  // Built on first use, so registering from another file's static initialiser works.
  static std::map<std::string, Scenes::Builder> registry;
  return registry;
}
}  // namespace

void Scenes::Register(const std::string& name, Builder builder) { Registry()[name] = std::move(builder); }
bool Scenes::IsRegistered(const std::string& name) { return Registry().contains(name); }
void Scenes::Unregister(const std::string& name) { Registry().erase(name); }

std::shared_ptr<SceneLoad> Scenes::LoadAsync(const std::string& name) {
  if (!IsRegistered(name)) {
    Log::Error("Scene '" + name + "' is not registered.");
    auto failed = std::make_shared<SceneLoad>(name);
    failed->done_ = true;
    return failed;
  }
  return Runtime::Current().QueueSceneLoad(name);
}

Scene Scenes::Active() { return Runtime::Current().activeScene_; }
Event<Scene, SceneLoadMode>& Scenes::SceneLoaded() { return Runtime::Current().sceneLoaded_; }
Event<Scene, Scene>& Scenes::ActiveSceneChanged() { return Runtime::Current().activeSceneChanged_; }

void Runtime::LoadScene(SceneLoad& load) {
  // Looked up again because the name may have been unregistered since it was queued. Failing here,
  // before anything is destroyed, leaves the present scene untouched.
  const auto it = Registry().find(load.name_);
  if (it == Registry().end()) {
    Log::Error("Scene '" + load.name_ + "' is not registered.");
    load.done_ = true;
    return;
  }
  // A copy, so that callbacks changing the registry during the load cannot destroy the running
  // builder.
  const Scenes::Builder builder = it->second;

  // Single mode: the previous scene goes first, whole.
  std::vector<Ref<SceneObject>> old;
  for (const auto& r : roots_)
    if (r->sceneHandle_ != -1) old.push_back(r.get());
  // Destroying one root can take others with it through its components' calls, hence weak
  // references checked one by one.
  for (auto& ref : old)
    if (SceneObject* o = ref.Get()) DestroyNow(*o);

  const Scene previous = activeScene_;
  // Set before the builder runs, so code in it already sees the new scene as active. Handles start
  // at 2 because the runtime's initial scene has 1.
  activeScene_ = Scene{nextSceneHandle_++, load.name_};
  HoldCreationCalls();
  builder();
  ReleaseCreationCalls();

  // The request is finished before the events, so handlers find it done.
  load.done_ = true;
  load.succeeded_ = true;
  activeSceneChanged_.Raise(previous, activeScene_);
  sceneLoaded_.Raise(activeScene_, SceneLoadMode::Single);
}

}  // namespace engine
