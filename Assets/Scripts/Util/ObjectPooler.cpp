#include "Util/ObjectPooler.h"

#include "core/SceneObject.h"
#include "core/Template.h"

namespace quarvel {

ObjectPooler* ObjectPooler::SharedInstance() { return sharedInstance.Get(); }

void ObjectPooler::OnCreate() {
  ObjectPooler* registered = sharedInstance.Get();
  if (registered && registered != this && !registered->IsDestroying()) {
    // A second pooler in the scene: the first one keeps serving every call, and this one
    // removes itself (its object stays).
    Destroy(this);
    return;
  }
  sharedInstance = this;
}

void ObjectPooler::OnDestroyed() {
  if (sharedInstance.Get() == this) sharedInstance = nullptr;
}

engine::SceneObject* ObjectPooler::Create(const engine::Template& templ, engine::Vector3 position,
                                          engine::Quaternion rotation) {
  ObjectPooler* pooler = SharedInstance();
  if (!pooler) return nullptr;
  return pooler->CreateCopy(templ, position, rotation);
}

bool ObjectPooler::Return(engine::SceneObject* obj) {
  ObjectPooler* pooler = SharedInstance();
  if (!pooler || !obj) return false;
  return pooler->ReturnCopy(*obj);
}

std::size_t ObjectPooler::PooledCount(int templateId) const {
  auto it = pooledObjects.find(templateId);
  return it == pooledObjects.end() ? 0 : it->second.size();
}

engine::SceneObject* ObjectPooler::CreateCopy(const engine::Template& templ, engine::Vector3 position,
                                              engine::Quaternion rotation) {
  const int key = templ.InstanceId();
  auto& queue = pooledObjects[key];  // adds the empty queue on first use of the template
  engine::SceneObject* copy = nullptr;
  // Copies freed while pooled (their parent was destroyed) read null and are skipped.
  while (!queue.empty() && !copy) {
    copy = queue.front().Get();
    queue.pop_front();
    if (copy && copy->IsDestroying()) copy = nullptr;
  }
  if (copy) {
    copy->SetActive(true);
  } else {
    copy = &templ.Instantiate(position, rotation, &Owner());
  }
  retrievedObjectKeys[copy->InstanceId()] = key;
  copy->GetTransform().SetPositionAndRotation(position, rotation);
  return copy;
}

bool ObjectPooler::ReturnCopy(engine::SceneObject& obj) {
  auto it = retrievedObjectKeys.find(obj.InstanceId());
  if (it == retrievedObjectKeys.end()) return false;
  const int key = it->second;
  retrievedObjectKeys.erase(it);
  pooledObjects[key].push_back(&obj);
  obj.SetActive(false);
  return true;
}

}  // namespace quarvel
