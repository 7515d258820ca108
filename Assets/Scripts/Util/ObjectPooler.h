#pragma once
// The scene's object pool: flying icons and goal badges are recycled through it instead of being
// made and destroyed for every tap.
//
// One pooler serves a scene; a second one in the same scene removes itself at creation. Copies are
// queued per template (keyed by the template's instance id) and handed out oldest first. A reused
// copy keeps the parent it had when it was returned: callers re-parent what they take.
#include <deque>
#include <unordered_map>

#include "core/Component.h"
#include "core/Math.h"
#include "core/Object.h"

namespace engine {
class SceneObject;
class Template;
}  // namespace engine

namespace quarvel {

class ObjectPooler : public engine::Component {
 public:
  // The registered pooler, or null when none is (no scene with a pool, or it was freed).
  static ObjectPooler* SharedInstance();

  // An active copy of templ at the world position and rotation; null when no pooler is
  // registered.
  static engine::SceneObject* Create(const engine::Template& templ, engine::Vector3 position,
                                     engine::Quaternion rotation);
  // Takes back a copy that Create handed out: it is deactivated and queued for reuse. False,
  // leaving the object untouched, when no pooler is registered or the pool did not hand it out.
  static bool Return(engine::SceneObject* obj);

  // Inactive copies waiting in the queue of the template with that instance id.
  std::size_t PooledCount(int templateId) const;
  // Copies handed out and not returned yet.
  std::size_t RetrievedCount() const { return retrievedObjectKeys.size(); }

 protected:
  void OnCreate() override;
  void OnDestroyed() override;

 private:
  engine::SceneObject* CreateCopy(const engine::Template& templ, engine::Vector3 position, engine::Quaternion rotation);
  bool ReturnCopy(engine::SceneObject& obj);

  inline static engine::Ref<ObjectPooler> sharedInstance;

  std::unordered_map<int, std::deque<engine::Ref<engine::SceneObject>>> pooledObjects;
  std::unordered_map<int, int> retrievedObjectKeys;  // copy's instance id -> template's
};

}  // namespace quarvel
