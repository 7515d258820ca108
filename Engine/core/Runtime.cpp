#include "core/Runtime.h"

#include <algorithm>
#include <atomic>
#include <exception>

#include "core/Application.h"
#include "core/Assert.h"
#include "core/Log.h"

namespace engine {
namespace {
// Atomic because the systems that are safe from any thread (the resource caches) reach their
// state through it from worker threads too.
std::atomic<Runtime*> current{nullptr};
}  // namespace

Runtime::Runtime(std::unique_ptr<Clock> clock) : clock_(std::move(clock)) {
  ENGINE_ASSERT(!current, "only one runtime at a time");
  current = this;
  time_.startReal = time_.lastReal = clock_->Now();
}

Runtime::~Runtime() {
  for (auto& e : routines_) ReleaseRoutine(e);
  routines_.clear();
  // Every object gets its destruction call, newest roots first, before anything is freed.
  while (!roots_.empty()) DestroyNow(*roots_.back());
  stageHooks_.clear();
  DestroySystems();
  current = nullptr;
}

Runtime& Runtime::Current() {
  Runtime* runtime = current.load();
  ENGINE_ASSERT(runtime, "no runtime is current");
  return *runtime;
}

bool Runtime::HasCurrent() { return current.load() != nullptr; }

void Runtime::RunFrame() {
  StampTime();
  RunStage(FrameStage::Input);
  FinishSceneLoads();
  RunFirstFrameCalls();
  RunStage(FrameStage::Physics);
  RunFrameCalls();
  RunStage(FrameStage::Animation);
  RunRoutines();
  RunStage(FrameStage::Render);
  FreeDestroyed();
}

void Runtime::StampTime() {
  const double now = clock_->Now();
  const double real = std::max(0.0, now - time_.lastReal);
  time_.lastReal = now;
  time_.unscaledDelta = static_cast<float>(real);
  time_.unscaledTime = now - time_.startReal;
  time_.delta = std::min(time_.unscaledDelta, time_.maximumDelta) * time_.timeScale;
  time_.gameTime += time_.delta;
  ++time_.frameCount;
}

int Runtime::AddStageHook(FrameStage stage, std::function<void()> hook) {
  const int id = nextStageHookId_++;
  stageHooks_.push_back({id, stage, std::move(hook)});
  return id;
}

void Runtime::RemoveStageHook(int id) {
  std::erase_if(stageHooks_, [id](const StageHook& h) { return h.id == id; });
}

void Runtime::AddSystemOfType(std::type_index type, std::optional<FrameStage> stage,
                              std::unique_ptr<RuntimeSystem> system) {
  ENGINE_ASSERT(system != nullptr, "a runtime system cannot be null");
  RemoveSystemOfType(type);
  // The hook looks its system up each time: a system removed by an earlier hook of the same
  // stage is never called.
  const int hookId = stage ? AddStageHook(*stage,
                                          [this, type] {
                                            if (RuntimeSystem* found = FindSystemOfType(type)) found->RunStage();
                                          })
                           : 0;
  systems_.push_back({type, std::move(system), hookId});
}

RuntimeSystem* Runtime::FindSystemOfType(std::type_index type) const {
  for (const auto& entry : systems_)
    if (entry.type == type) return entry.system.get();
  return nullptr;
}

void Runtime::RemoveSystemOfType(std::type_index type) {
  auto it = std::find_if(systems_.begin(), systems_.end(), [type](const SystemEntry& e) { return e.type == type; });
  if (it == systems_.end()) return;
  if (it->hookId != 0) RemoveStageHook(it->hookId);
  // Out of the list before it dies, so its destructor finds no half-destroyed entry.
  std::unique_ptr<RuntimeSystem> dying = std::move(it->system);
  systems_.erase(it);
}

void Runtime::DestroySystems() {
  while (!systems_.empty()) {
    std::unique_ptr<RuntimeSystem> dying = std::move(systems_.back().system);
    systems_.pop_back();
  }
}

void Runtime::RunStage(FrameStage stage) {
  // A copy, because a hook may add or remove hooks. One added now is first seen by the next
  // RunStage; one removed now still runs in this pass.
  const auto hooks = stageHooks_;
  for (const auto& h : hooks)
    if (h.stage == stage) h.hook();
}

void Runtime::SetPaused(bool paused) {
  if (paused_ == paused) return;
  paused_ = paused;
  const auto all = FindComponents<Component>();
  std::vector<Ref<Component>> refs(all.begin(), all.end());
  for (auto& c : refs)
    if (c) c->DeliverApplicationPause(paused);
  for (auto& entry : systems_) entry.system->ApplicationPaused(paused);
}

void Runtime::DeliverQuit() {
  const auto all = FindComponents<Component>();
  std::vector<Ref<Component>> refs(all.begin(), all.end());
  for (auto& c : refs)
    if (c) c->DeliverQuit();
}

std::vector<SceneObject*> Runtime::RootObjects() const {
  std::vector<SceneObject*> out;
  for (const auto& r : roots_) out.push_back(r.get());
  return out;
}

// ---- component bookkeeping ----

void Runtime::ComponentActivationChanged(Component& c) {
  // While creation is held, the change is only noted. A component noted twice does no harm: the
  // flags below turn the second delivery into nothing.
  if (creationHolds_ > 0) {
    heldComponents_.push_back(&c);
    return;
  }
  Ref<Component> alive(&c);
  const bool live = c.owner_->ActiveInHierarchy() && !c.destroyed_;
  if (live && !c.created_) {
    // Set before OnCreate, so a nested activation change does not create the component again.
    c.created_ = true;
    c.slot_ = components_.size();
    components_.push_back(&c);
    c.OnCreate();
    if (!alive) return;
  }
  // Worked out afresh, because OnCreate may have disabled or destroyed the component.
  const bool shouldBeActive = c.owner_->ActiveInHierarchy() && c.enabled_ && !c.destroyed_;
  if (shouldBeActive && !c.activeNow_) {
    c.activeNow_ = true;
    if (!c.firstFrameDone_ && !c.firstFrameQueued_) {
      c.firstFrameQueued_ = true;
      pendingFirstFrame_.push_back(&c);
    }
    c.OnActivated();
  } else if (!shouldBeActive && c.activeNow_) {
    // Cleared before the calls below, so StartRoutine refuses a routine started from
    // OnDeactivated.
    c.activeNow_ = false;
    StopRoutinesOf(c);
    c.OnDeactivated();
  }
}

void Runtime::ReleaseCreationCalls() {
  ENGINE_ASSERT(creationHolds_ > 0, "creation calls released more often than held");
  // Only the outermost release delivers: with two holds, the first release leaves one and returns.
  if (--creationHolds_ > 0) return;
  // A creation call may build a template, which holds and releases in its turn: that inner
  // release must deliver only what it built, never the rest of this batch (which would
  // activate the component whose creation call is still running). So the batch is taken out
  // first; whatever is held meanwhile is delivered by the release that ends that hold.
  std::vector<Ref<Component>> batch;
  batch.swap(heldComponents_);
  for (auto& ref : batch)
    if (Component* c = ref.Get()) ComponentActivationChanged(*c);
}

void Runtime::UnregisterComponent(Component& c) {
  // The slot is emptied, not erased: erasing would shift later components under the index of
  // RunFrameCalls and make it skip one. FreeDestroyed closes the gaps.
  if (c.slot_ != Component::NoSlot && c.slot_ < components_.size() && components_[c.slot_] == &c)
    components_[c.slot_] = nullptr;
  c.slot_ = Component::NoSlot;
}

void Runtime::RunFirstFrameCalls() {
  std::vector<Ref<Component>> pending;
  // Swapped out, so a component activated by one of these calls waits for the next frame's pass.
  pending.swap(pendingFirstFrame_);
  for (auto& ref : pending) {
    Component* c = ref.Get();
    if (!c) continue;
    c->firstFrameQueued_ = false;
    // Deactivated since it was queued: it is queued again when it comes back.
    if (!c->activeNow_ || c->firstFrameDone_) continue;
    c->firstFrameDone_ = true;
    c->OnFirstFrame();
  }
}

void Runtime::RunFrameCalls() {
  // The count is fixed up front and the list is read by index, because OnFrame may create
  // components and so move the vector's storage.
  const std::size_t count = components_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = components_[i];
    if (c && c->activeNow_ && c->firstFrameDone_) c->OnFrame();
  }
}

// ---- objects ----

SceneObject& Runtime::AddRoot(std::unique_ptr<SceneObject> object) {
  object->parent_ = nullptr;
  object->sceneHandle_ = activeScene_.handle;
  SceneObject& ref = *object;
  roots_.push_back(std::move(object));
  return ref;
}

// Hands ownership to the caller; dropping the result frees the object.
std::unique_ptr<SceneObject> Runtime::TakeRoot(SceneObject& object) {
  auto it = std::find_if(roots_.begin(), roots_.end(), [&](const auto& r) { return r.get() == &object; });
  ENGINE_ASSERT(it != roots_.end(), "the object is not a root of this runtime");
  std::unique_ptr<SceneObject> taken = std::move(*it);
  roots_.erase(it);
  taken->sceneHandle_ = 0;
  return taken;
}

void Runtime::QueueDestroy(SceneObject& object) { pendingDestroy_.push_back(&object); }
void Runtime::QueueDestroy(Component& component) { pendingComponentDestroy_.push_back(&component); }

void Runtime::FreeDestroyed() {
  // Destruction calls may destroy more objects; those go in the same frame.
  while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
    std::vector<Ref<Component>> components;
    // Swapping leaves the queue empty for requests made by the destruction calls, which the outer
    // loop then picks up. An entry queued twice reads null the second time.
    components.swap(pendingComponentDestroy_);
    for (auto& ref : components)
      if (Component* c = ref.Get()) {
        DeliverDestroyed(*c);
        auto& owned = c->owner_->components_;
        std::erase_if(owned, [c](const auto& p) { return p.get() == c; });
      }
    std::vector<Ref<SceneObject>> batch;
    batch.swap(pendingDestroy_);
    for (auto& ref : batch)
      if (SceneObject* o = ref.Get()) DestroyNow(*o);
  }
  std::erase(components_, nullptr);
  // UnregisterComponent relies on these numbers: when [A, null, C] closes up to [A, C], C's slot
  // goes from 2 to 1.
  for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->slot_ = i;
}

void Runtime::DeliverDestroyed(Component& c) {
  // Makes delivery happen once, even if a destruction call leads back to the same component.
  if (c.destroyed_) return;
  c.destroyed_ = true;
  if (c.activeNow_) {
    c.activeNow_ = false;
    StopRoutinesOf(c);
    c.OnDeactivated();
  }
  // A component that never got OnCreate gets no OnDestroyed either.
  if (c.created_) c.OnDestroyed();
  StopRoutinesOf(c);
  UnregisterComponent(c);
}

// Delivers to the object's own components first, then down through its children. It frees nothing
// itself, so the whole tree still stands during the calls.
void Runtime::DeliverDestroyed(SceneObject& object) {
  object.destroying_ = true;
  std::vector<Ref<Component>> components(object.components_.begin(), object.components_.end());
  for (auto& ref : components)
    if (Component* c = ref.Get()) DeliverDestroyed(*c);
  std::vector<Ref<SceneObject>> children(object.children_.begin(), object.children_.end());
  // A destruction call may have moved a child out of this tree (back to a pool): it lives on.
  for (auto& child : children)
    if (child && child->parent_ == &object) DeliverDestroyed(*child);
}

void Runtime::DestroyNow(SceneObject& object) {
  // A destruction call may already have freed the object, which the Ref then shows.
  Ref<SceneObject> alive(&object);
  DeliverDestroyed(object);
  if (alive) alive->Detach();  // the returned owner frees the tree here
}

// ---- routines ----

long Runtime::StartRoutine(Component& owner, Routine routine) {
  // On this path the Routine argument destroys the coroutine, which has not run a line yet because
  // it starts suspended. A return of 0 means nothing was started.
  if (!owner.activeNow_) {
    Log::Error("Routine not started: its component is inactive or disabled.");
    return 0;
  }
  Routine::Handle handle = routine.Release();
  if (!handle) return 0;
  const long id = nextRoutineId_++;
  routines_.push_back({id, &owner, handle});
  // Runs the routine up to its first wait before returning, so the id may already belong to a
  // finished one; stopping that does nothing.
  ResumeRoutineAt(routines_.size() - 1);
  return id;
}

void Runtime::ResumeRoutineAt(std::size_t index) {
  Routine::Handle handle = routines_[index].handle;
  routines_[index].running = true;
  // Drops the condition that has just held; the next wait stores its own.
  handle.promise().resumeWhen = nullptr;
  handle.resume();
  // The routine may have started others: the list may have moved.
  RoutineEntry& entry = routines_[index];
  entry.running = false;
  if (auto failure = handle.promise().failure) {
    try {
      std::rethrow_exception(failure);
    } catch (const std::exception& e) {
      Log::Error(std::string("Routine failed: ") + e.what());
    } catch (...) {
      Log::Error("Routine failed.");
    }
    ReleaseRoutine(entry);
  } else if (handle.done() || entry.stopRequested) {
    ReleaseRoutine(entry);
  }
}

void Runtime::ReleaseRoutine(RoutineEntry& entry) {
  // A routine cannot be freed while it runs; it is freed when it next suspends.
  if (entry.running) {
    entry.stopRequested = true;
    return;
  }
  if (entry.handle) entry.handle.destroy();
  // The entry stays with an empty handle, so indices in use remain valid. RunRoutines erases it
  // after its loop.
  entry.handle = {};
}

void Runtime::StopRoutine(long id) {
  for (auto& e : routines_)
    if (e.id == id) ReleaseRoutine(e);
}

void Runtime::StopRoutinesOf(const Component& owner) {
  for (auto& e : routines_)
    if (e.owner.Get() == &owner) ReleaseRoutine(e);
}

void Runtime::RunRoutines() {
  // Routines started during this stage wait for the next frame.
  const std::size_t count = routines_.size();
  for (std::size_t i = 0; i < count; ++i) {
    RoutineEntry& e = routines_[i];
    if (!e.handle) continue;
    if (!e.owner || !e.owner->activeNow_) {
      ReleaseRoutine(e);
      continue;
    }
    const auto& when = e.handle.promise().resumeWhen;
    // No condition counts as ready.
    if (!when || when()) ResumeRoutineAt(i);
  }
  std::erase_if(routines_, [](const RoutineEntry& e) { return !e.handle; });
}

// ---- scenes ----

std::shared_ptr<SceneLoad> Runtime::QueueSceneLoad(const std::string& name) {
  auto load = std::make_shared<SceneLoad>(name);
  pendingLoads_.push_back(load);
  // A load asked for in frame 10 is finished in frame 11 at the earliest, so the rest of the
  // asking frame still runs in the old scene.
  loadsReadyAfterFrame_ = time_.frameCount;
  return load;
}

void Runtime::FinishSceneLoads() {
  if (pendingLoads_.empty() || time_.frameCount <= loadsReadyAfterFrame_) return;
  std::vector<std::shared_ptr<SceneLoad>> loads;
  // Swapped out first, so a load requested while these run waits for a later frame.
  loads.swap(pendingLoads_);
  for (auto& load : loads) LoadScene(*load);
}

}  // namespace engine
