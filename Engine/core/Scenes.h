#pragma once
// Scenes registered by name and loaded in single mode.
//
// LoadAsync completes at the scene-load stage of the next frame: every top-level object that is
// not kept across scenes is destroyed, the scene's builder creates the new objects (their
// components get their creation calls once the builder returns), then SceneLoaded and
// ActiveSceneChanged are raised.
#include <functional>
#include <memory>
#include <string>

#include "core/Event.h"
#include "core/Request.h"

namespace engine {

enum class SceneLoadMode { Single };

struct Scene {
  int handle = 0;
  std::string name;
  bool IsValid() const { return handle > 0; }
  friend bool operator==(const Scene&, const Scene&) = default;
};

class SceneLoad final : public Request {
 public:
  explicit SceneLoad(std::string name) : name_(std::move(name)) {}
  bool IsDone() const override { return done_; }
  bool Succeeded() const { return succeeded_; }
  const std::string& SceneName() const { return name_; }

 private:
  friend class Runtime;
  friend class Scenes;
  std::string name_;
  bool done_ = false;
  bool succeeded_ = false;
};

class Scenes {
 public:
  using Builder = std::function<void()>;
  friend class Runtime;

  // Process-wide registry; a builder creates the scene's top-level objects.
  static void Register(const std::string& name, Builder builder);
  static bool IsRegistered(const std::string& name);
  static void Unregister(const std::string& name);

  // An unknown name logs an error and gives a request that is done and not succeeded.
  static std::shared_ptr<SceneLoad> LoadAsync(const std::string& name);
  static Scene Active();

  static Event<Scene, SceneLoadMode>& SceneLoaded();
  // (previous active scene, new active scene)
  static Event<Scene, Scene>& ActiveSceneChanged();
};

}  // namespace engine
