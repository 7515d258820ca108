/*
 * Passes a component's requests on to the current Runtime, and lets the engine's calls through to
 * the hooks only while activeNow_ is set.
 */
#include "core/Component.h"

#include "core/Routine.h"
#include "core/Runtime.h"
#include "core/SceneObject.h"

namespace engine {

Component::~Component() {
  // A component that never got a slot is not in the runtime's list, and at shutdown the runtime
  // may already be gone.
  if (slot_ != NoSlot && Runtime::HasCurrent()) Runtime::Current().UnregisterComponent(*this);
}

void Component::Destroy(Component* component) {
  if (!component || component->IsDestroying()) return;
  // Marked before queueing, so the component already counts as destroying while it waits for the
  // frame's end.
  component->destroying_ = true;
  Runtime::Current().QueueDestroy(*component);
}

Transform& Component::GetTransform() const { return owner_->GetTransform(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Under an inactive object the new value is only stored, since the component is inactive either
  // way.
  if (owner_->ActiveInHierarchy()) Runtime::Current().ComponentActivationChanged(*this);
}

bool Component::IsActiveAndEnabled() const { return activeNow_; }

RoutineHandle Component::StartRoutine(Routine routine) {
  return RoutineHandle{Runtime::Current().StartRoutine(*this, std::move(routine))};
}

void Component::StopRoutine(RoutineHandle handle) {
  // A default handle has id 0 and is ignored.
  if (handle) Runtime::Current().StopRoutine(handle.id);
}

void Component::StopAllRoutines() { Runtime::Current().StopRoutinesOf(*this); }

void Component::DeliverContactBegin(SceneObject& other) {
  if (activeNow_) OnContactBegin(other);
}

void Component::DeliverPress() {
  if (activeNow_) OnPress();
}

void Component::DeliverApplicationPause(bool paused) {
  if (activeNow_) OnApplicationPause(paused);
}

void Component::DeliverQuit() {
  if (activeNow_) OnQuit();
}

}  // namespace engine
