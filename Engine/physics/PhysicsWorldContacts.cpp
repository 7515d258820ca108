// Touching pairs: collected after each substep, their first contact delivered after the substeps.
#include <algorithm>
#include <utility>

#include "physics/PhysicsWorld.h"
#include "physics/internal/PhysicsWorldImpl.h"

namespace engine {
namespace {

// A contact point this close (or penetrating) counts as touching; a pair stays touching until
// Bullet drops its last contact point, so resting contacts that flicker do not begin again.
constexpr btScalar TouchDistance = 0.002f;

}  // namespace

void PhysicsWorld::Impl::CollectContacts() {
  touchingNext.Clear();
  fresh.clear();
  const int manifolds = dispatcher->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
    const int points = manifold->getNumContacts();
    if (points == 0) continue;
    auto* a = static_cast<PhysicsBody*>(manifold->getBody0()->getUserPointer());
    auto* b = static_cast<PhysicsBody*>(manifold->getBody1()->getUserPointer());
    if (!a || !b || a == b) continue;
    if (touching.Contains(a->ownerId, b->ownerId)) {
      touchingNext.Insert(a->ownerId, b->ownerId);
      continue;
    }
    bool touches = false;
    for (int j = 0; j < points && !touches; ++j) touches = manifold->getContactPoint(j).getDistance() <= TouchDistance;
    // Compound bodies have one manifold per pair of parts: each pair begins once.
    if (touches && touchingNext.Insert(a->ownerId, b->ownerId)) {
      if (a->ownerId > b->ownerId) std::swap(a, b);
      fresh.emplace_back(a, b);
    }
  }
  // Delivered in the order of the pairs' ids, whatever the order of the manifolds.
  const auto ids = [](const std::pair<PhysicsBody*, PhysicsBody*>& p) {
    return std::make_pair(p.first->ownerId, p.second->ownerId);
  };
  std::sort(fresh.begin(), fresh.end(), [&](const auto& x, const auto& y) { return ids(x) < ids(y); });
  for (const auto& [a, b] : fresh) begun.emplace_back(a->owner, b->owner);
  std::swap(touching, touchingNext);
}

void PhysicsWorld::Impl::DeliverContacts() {
  if (begun.empty()) return;
  std::vector<std::pair<Ref<SceneObject>, Ref<SceneObject>>> events;
  events.swap(begun);
  // Still simulated: a contact call may have disabled, deactivated or destroyed either side.
  const auto live = [this](const Ref<SceneObject>& ref) {
    SceneObject* o = ref.Get();
    return o && !o->IsDestroying() && Find(o->InstanceId()) != nullptr;
  };
  const auto deliver = [&](const Ref<SceneObject>& to, const Ref<SceneObject>& other) {
    const auto components = to->GetComponents<Component>();
    std::vector<Ref<Component>> refs(components.begin(), components.end());
    for (auto& c : refs) {
      if (!live(to) || !live(other)) return;
      if (c) c->DeliverContactBegin(*other);
    }
  };
  for (auto& [a, b] : events) {
    if (!live(a) || !live(b)) continue;
    deliver(a, b);
    deliver(b, a);
  }
}

}  // namespace engine
