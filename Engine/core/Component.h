#pragma once
// A component: behaviour attached to a scene object.
//
// The runtime calls the hooks in this order for each component:
//   OnCreate       once, when its object is first active in the hierarchy;
//   OnActivated    after OnCreate and whenever it becomes active and enabled again;
//   OnFirstFrame   once, before its first OnFrame (in the next first-frame stage);
//   OnFrame        every frame while active and enabled;
//   OnDeactivated  when its object becomes inactive, it is disabled, or before destruction;
//   OnDestroyed    once, at the end of the frame that destroyed it.
// OnContactBegin, OnPress, OnApplicationPause and OnQuit come from the physics, the input and
// the application, only while the component is active and enabled.
#include <cstddef>
#include <string>

#include "core/Object.h"

namespace engine {

class SceneObject;
class Transform;
class Routine;

// Identifies one started routine so that it can be stopped.
struct RoutineHandle {
  long id = 0;
  explicit operator bool() const { return id != 0; }
};

class Component : public Object {
 public:
  ~Component() override;

  // Removes one component from its object at the end of the frame; searches skip it at once.
  static void Destroy(Component* component);

  SceneObject& Owner() const { return *owner_; }
  Transform& GetTransform() const;
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;

  // Runs the routine now until its first wait, then from the routine stage of later frames.
  // Routines stop when the component is deactivated or destroyed.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  // Entry points of the engine's systems: they call the hooks below only while the component
  // is active and enabled.
  void DeliverContactBegin(SceneObject& other);
  void DeliverPress();
  void DeliverApplicationPause(bool paused);
  void DeliverQuit();

 protected:
  Component() = default;

  virtual void OnCreate() {}
  virtual void OnActivated() {}
  virtual void OnFirstFrame() {}
  virtual void OnFrame() {}
  virtual void OnDeactivated() {}
  virtual void OnDestroyed() {}
  virtual void OnContactBegin(SceneObject& /*other*/) {}
  virtual void OnPress() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnQuit() {}

 private:
  friend class SceneObject;
  friend class Runtime;

  SceneObject* owner_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool firstFrameDone_ = false;
  bool activeNow_ = false;         // OnActivated delivered and not yet taken back
  bool firstFrameQueued_ = false;  // waiting in the runtime's first-frame list
  bool destroyed_ = false;         // OnDestroyed delivered
  std::size_t slot_ = NoSlot;      // index in the runtime's component list once created
  static constexpr std::size_t NoSlot = static_cast<std::size_t>(-1);
};

}  // namespace engine
