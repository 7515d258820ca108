#pragma once
// The runtime: owns the scene tree, the clock and the frame.
//
// One frame, in order:
//   1. Input stage hooks
//   2. finished scene loads (new components get their creation calls)
//   3. first-frame calls
//   4. Physics stage hooks (fixed substeps of the frame's game time)
//   5. per-frame calls
//   6. Animation stage hooks (tweens, delayed calls), then routines
//   7. Render stage hooks
//   8. objects destroyed during the frame are freed
// Exactly one runtime is current at a time; the static facades (Time, Scenes, Application,
// Input, Physics, Tweens, ...) reach their state through it.
//
// The runtime owns the engine's systems: those with work to do each frame (input, physics,
// tweens, rendering) are added to one stage in the order the stages run; those that only keep
// state (the mesh cache, ...) run in no stage. All are destroyed with the runtime, after every
// scene object has had its destruction call (which may still use them), newest first. So two
// runtimes, one after the other in a process, never share any of that state.
//
// A facade whose system is missing does nothing for it, one rule for all of them: queries read
// the system's defaults or nothing (nothing held, no world, no cached mesh) and changes are
// dropped.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "core/Component.h"
#include "core/Event.h"
#include "core/Routine.h"
#include "core/SceneObject.h"
#include "core/Scenes.h"
#include "core/Time.h"

namespace engine {

enum class FrameStage { Input, Physics, Animation, Render };

// A system of the engine that a runtime owns, and runs once per frame when it was added to a stage.
class RuntimeSystem {
 public:
  virtual ~RuntimeSystem() = default;

 private:
  friend class Runtime;
  // A system that only keeps state has nothing to do here.
  virtual void RunStage() {}
  // The application paused or resumed (after the components heard of it).
  virtual void ApplicationPaused(bool /*paused*/) {}
};

class Runtime {
 public:
  explicit Runtime(std::unique_ptr<Clock> clock = std::make_unique<SteadyClock>());
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  static Runtime& Current();
  static bool HasCurrent();

  void RunFrame();

  // Hooks run in their stage in the order added. Returns an id for RemoveStageHook.
  int AddStageHook(FrameStage stage, std::function<void()> hook);
  void RemoveStageHook(int id);

  // Adds a system that runs in `stage` after the stage's hooks and systems added before it. One
  // system per type (its dynamic type): adding a second replaces (and destroys) the first.
  template <class T>
  T& AddSystem(FrameStage stage, std::unique_ptr<T> system) {
    T& added = *system;
    const RuntimeSystem& base = added;
    AddSystemOfType(typeid(base), stage, std::move(system));
    return added;
  }
  // Adds a system that only keeps state and runs in no stage; one per type, as above.
  template <class T>
  T& AddSystem(std::unique_ptr<T> system) {
    T& added = *system;
    const RuntimeSystem& base = added;
    AddSystemOfType(typeid(base), std::nullopt, std::move(system));
    return added;
  }
  // The system of exactly type T, or null.
  template <class T>
  T* FindSystem() const {
    return static_cast<T*>(FindSystemOfType(typeid(T)));
  }
  template <class T>
  void RemoveSystem() {
    RemoveSystemOfType(typeid(T));
  }
  // The current runtime's system of exactly type T; null without a current runtime or when it
  // has none. How every facade finds its system.
  template <class T>
  static T* CurrentSystem() {
    return HasCurrent() ? Current().FindSystem<T>() : nullptr;
  }

  // Application pause/resume and quit, delivered to every active and enabled component.
  void SetPaused(bool paused);
  bool IsPaused() const { return paused_; }
  void DeliverQuit();

  // Every component of type T in the scene tree, in hierarchy order; inactive ones on request.
  template <class T>
  std::vector<T*> FindComponents(bool includeInactive = false) const {
    std::vector<T*> out;
    for (const auto& root : roots_) {
      auto found = root->GetComponentsInChildren<T>(includeInactive);
      out.insert(out.end(), found.begin(), found.end());
    }
    return out;
  }
  template <class T>
  T* FindComponent(bool includeInactive = false) const {
    auto all = FindComponents<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
  }
  // Top-level objects, in creation order (kept-across-scenes ones included).
  std::vector<SceneObject*> RootObjects() const;

  const Clock& GetClock() const { return *clock_; }

 private:
  friend class SceneObject;
  friend class Component;
  friend class Template;
  friend class Time;
  friend class Scenes;
  friend class Application;

  struct TimeState {
    double startReal = 0;
    double lastReal = 0;
    double unscaledTime = 0;
    double gameTime = 0;
    float delta = 0;
    float unscaledDelta = 0;
    float timeScale = 1;
    float maximumDelta = 1.0f / 3.0f;
    long frameCount = 0;
  };
  struct RoutineEntry {
    long id;
    Ref<Component> owner;
    Routine::Handle handle;
    bool running = false;
    bool stopRequested = false;
  };
  struct StageHook {
    int id;
    FrameStage stage;
    std::function<void()> hook;
  };
  struct SystemEntry {
    std::type_index type;
    std::unique_ptr<RuntimeSystem> system;
    int hookId;  // 0 for a system in no stage
  };

  void AddSystemOfType(std::type_index type, std::optional<FrameStage> stage, std::unique_ptr<RuntimeSystem> system);
  RuntimeSystem* FindSystemOfType(std::type_index type) const;
  void RemoveSystemOfType(std::type_index type);
  void DestroySystems();

  void StampTime();
  void RunStage(FrameStage stage);
  void FinishSceneLoads();
  void RunFirstFrameCalls();
  void RunFrameCalls();
  void RunRoutines();
  void FreeDestroyed();

  // Bookkeeping called by SceneObject and Component.
  SceneObject& AddRoot(std::unique_ptr<SceneObject> object);
  std::unique_ptr<SceneObject> TakeRoot(SceneObject& object);
  void ComponentActivationChanged(Component& component);
  void UnregisterComponent(Component& component);
  // While held, creation and activation calls wait; the outermost release delivers them.
  void HoldCreationCalls() { ++creationHolds_; }
  void ReleaseCreationCalls();
  void QueueDestroy(SceneObject& object);
  void QueueDestroy(Component& component);
  void DestroyNow(SceneObject& object);
  void DeliverDestroyed(SceneObject& object);
  void DeliverDestroyed(Component& component);

  long StartRoutine(Component& owner, Routine routine);
  void StopRoutine(long id);
  void StopRoutinesOf(const Component& owner);
  void ResumeRoutineAt(std::size_t index);
  void ReleaseRoutine(RoutineEntry& entry);

  std::shared_ptr<SceneLoad> QueueSceneLoad(const std::string& name);
  void LoadScene(SceneLoad& load);

  std::unique_ptr<Clock> clock_;
  TimeState time_;
  bool paused_ = false;
  std::vector<std::unique_ptr<SceneObject>> roots_;
  std::vector<Component*> components_;  // creation order; null slots compacted at frame end
  std::vector<Ref<Component>> pendingFirstFrame_;
  std::vector<Ref<SceneObject>> pendingDestroy_;
  std::vector<Ref<Component>> pendingComponentDestroy_;
  std::vector<RoutineEntry> routines_;
  long nextRoutineId_ = 1;
  std::vector<StageHook> stageHooks_;
  int nextStageHookId_ = 1;
  std::vector<SystemEntry> systems_;  // in the order added
  std::vector<std::shared_ptr<SceneLoad>> pendingLoads_;
  long loadsReadyAfterFrame_ = 0;
  Scene activeScene_{1, ""};
  int nextSceneHandle_ = 2;
  int creationHolds_ = 0;
  std::vector<Ref<Component>> heldComponents_;
  Event<Scene, SceneLoadMode> sceneLoaded_;
  Event<Scene, Scene> activeSceneChanged_;
};

}  // namespace engine
