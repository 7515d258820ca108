/*
 * Turns a level's kind counts into physical objects inside a box measured from five boundary
 * markers. Generate must succeed first: it fixes the box and stores the click callback that later
 * spawns reuse. Respawn, Toss and the per-frame rescue of fallen objects all depend on that box
 * and do nothing useful before it exists. All randomness comes from one generator, so the order of
 * the draws is part of the result for a given seed.
 */
#include "LevelEngine/ObjectGenerator.h"

#include <algorithm>
#include <string>

#include "Matchers/MatchersLibrary.h"
#include "core/Log.h"
#include "core/SceneObject.h"
#include "core/Template.h"
#include "physics/RigidBody.h"

namespace quarvel {

bool ObjectGenerator::SetBoundaries() {
  if (!NorthBoundary || !SouthBoundary || !WestBoundary || !EastBoundary || !BottomBoundary) {
    engine::Log::Error("[Level] The spawn volume needs all five boundary markers; no objects were spawned");
    return false;
  }
  // The gap shrinks the box on every side but the top: walls at x = -5 and 5 give a range of -3.5
  // to 3.5. maxY builds on minY, so it has to come second.
  minY = BottomBoundary->GetTransform().Position().y + minGap;
  maxY = minY + MaxHeightToFall;
  minX = WestBoundary->GetTransform().Position().x + minGap;
  maxX = EastBoundary->GetTransform().Position().x - minGap;
  minZ = SouthBoundary->GetTransform().Position().z + minGap;
  maxZ = NorthBoundary->GetTransform().Position().z - minGap;
  return true;
}

engine::Quaternion ObjectGenerator::RandomTurn() {
  // Drawn into locals because C++ leaves the evaluation order of function arguments open; drawing
  // inside the call could change the turn a seed gives.
  const float a1 = random.Value();
  const float a2 = random.Value();
  const float a3 = random.Value();
  return engine::EulerDegrees(a1 * 360.0f, a2 * 360.0f, a3 * 360.0f);
}

MatchingObject* ObjectGenerator::Spawn(const engine::Template& matcher, engine::Vector3 position) {
  const engine::Quaternion rotation = RandomTurn();
  engine::SceneObject& object = matcher.Instantiate(position, rotation, Crib.Get());
  object.GetTransform().SetLocalScale(engine::Vector3(1, 1, 1));
  auto* matching = object.GetComponent<MatchingObject>();
  // Only a template that carries a MatchingObject can be tapped; for another one the object still
  // appears, but null is returned.
  if (matching) matching->clickCallback = clickCallback;
  return matching;
}

bool ObjectGenerator::Generate(const InsertionOrderedMap<MatchingType, int>& objectsToGenerate,
                               const MatchingObject::ClickCallback& callback) {
  if (!SetBoundaries()) return false;
  // Set once the box is valid, even if no kind below can be spawned, because the other methods
  // only need the box.
  generated = true;
  clickCallback = callback;
  for (const auto& [kind, n] : objectsToGenerate) {
    if (!IsObjectKind(kind)) continue;
    const engine::Template* matcher = MatchersLibrary ? MatchersLibrary->GetMatcherByType(kind) : nullptr;
    if (!matcher) continue;
    for (int i = 0; i < n; ++i) {
      // The six draws in this order: position x, y, z, then rotation about x, y, z.
      const float r1 = random.Value();
      const float r2 = random.Value();
      const float r3 = random.Value();
      Spawn(*matcher, {minX + r1 * (maxX - minX), minY + r2 * (maxY - minY), minZ + r3 * (maxZ - minZ)});
    }
  }
  return true;
}

bool ObjectGenerator::CanSpawn(MatchingType kind) const {
  return IsObjectKind(kind) && MatchersLibrary && MatchersLibrary->GetMatcherByType(kind) != nullptr;
}

MatchingObject* ObjectGenerator::Respawn(MatchingType kind) {
  // Before Generate the box is still all zeros, so the lookup is skipped and the call ends in the
  // error below.
  const engine::Template* matcher = generated && MatchersLibrary ? MatchersLibrary->GetMatcherByType(kind) : nullptr;
  if (!matcher) {
    engine::Log::Error("[Level] No object of kind " + std::to_string(static_cast<int>(kind)) +
                       " can go back into the bowl");
    return nullptr;
  }
  return Spawn(*matcher, RandomPlaceOnTop());
}

engine::Vector3 ObjectGenerator::RandomPlaceOnTop() {
  const float r1 = random.Value();
  const float r3 = random.Value();
  return {minX + r1 * (maxX - minX), maxY, minZ + r3 * (maxZ - minZ)};
}

void ObjectGenerator::Toss(const std::vector<MatchingObject*>& objects) {
  if (!generated || objects.empty()) return;
  // A copy is sorted, which leaves the caller's list in its order.
  std::vector<MatchingObject*> byHeight = objects;
  std::stable_sort(byHeight.begin(), byHeight.end(), [](const MatchingObject* a, const MatchingObject* b) {
    return a->GetTransform().Position().y > b->GetTransform().Position().y;
  });
  // The highest object starts lowest; each one after it a layer higher, so none starts inside
  // another and the buried ones come down last.
  const float layer = (maxY - minY) / static_cast<float>(byHeight.size());
  for (std::size_t i = 0; i < byHeight.size(); ++i) {
    const float r1 = random.Value();
    const float r3 = random.Value();
    // Each object gets a slice of the height for itself: in a box 10 high with 5 objects a layer
    // is 2, so the highest object starts 0 to 2 above minY and the lowest one 8 to 10 above it.
    const float y = minY + layer * (static_cast<float>(i) + random.Value());
    Place(*byHeight[i], {minX + r1 * (maxX - minX), y, minZ + r3 * (maxZ - minZ)});
  }
}

void ObjectGenerator::Place(MatchingObject& object, engine::Vector3 position) {
  object.GetTransform().SetPositionAndRotation(position, RandomTurn());
  if (auto* body = object.Owner().GetComponent<engine::RigidBody>()) {
    // Without this the object would keep the speed of its earlier fall, and a sleeping body could
    // stay hanging at its new place.
    body->SetVelocity({0, 0, 0});
    body->SetAngularVelocity({0, 0, 0});
    body->WakeUp();
  }
}

void ObjectGenerator::OnFrame() {
  if (!generated || !Crib || !BottomBoundary) return;
  // With the bottom marker at y = 0 the limit is -2; an object exactly at the limit is left alone.
  const float lowest = BottomBoundary->GetTransform().Position().y - OutOfBowlDepth;
  for (std::size_t i = 0; i < Crib->ChildCount(); ++i) {
    engine::SceneObject& child = Crib->Child(i);
    if (child.IsDestroying() || child.GetTransform().Position().y >= lowest) continue;
    auto* object = child.GetComponent<MatchingObject>();
    // A clicked object is already leaving for the tray, so dropping it back would undo an accepted
    // tap.
    if (!object || object->isClicked) continue;
    Place(*object, RandomPlaceOnTop());
    engine::Log::Info("[Level] An object that fell out of the bowl was dropped back in");
  }
}

}  // namespace quarvel
