/*
 * Fills the spawn volume with randomly placed and turned copies of the object templates. Generate
 * has SetBoundaries derive the volume from the marker objects, then walks the kinds and gives the
 * spawned objects one shared click callback. All draws come from a single random sequence, so for
 * a given seed the order of kinds and draws decides the layout.
 */
#include "LevelEngine/ObjectGenerator.h"

#include "Matchers/MatchersLibrary.h"
#include "core/Log.h"
#include "core/SceneObject.h"
#include "core/Template.h"

namespace quarvel {

bool ObjectGenerator::SetBoundaries() {
  if (!NorthBoundary || !SouthBoundary || !WestBoundary || !EastBoundary || !BottomBoundary) {
    engine::Log::Error("[Level] The spawn volume needs all five boundary markers; no objects were spawned");
    return false;
  }
  minY = BottomBoundary->GetTransform().Position().y + minGap;
  maxY = minY + MaxHeightToFall;
  // The walls move inward by the margin: markers at x = -5 and x = 5 give a range from -3.5 to
  // 3.5.
  minX = WestBoundary->GetTransform().Position().x + minGap;
  maxX = EastBoundary->GetTransform().Position().x - minGap;
  minZ = SouthBoundary->GetTransform().Position().z + minGap;
  maxZ = NorthBoundary->GetTransform().Position().z - minGap;
  return true;
}

bool ObjectGenerator::Generate(const InsertionOrderedMap<MatchingType, int>& objectsToGenerate,
                               const MatchingObject::ClickCallback& clickCallback) {
  if (!SetBoundaries()) return false;
  for (const auto& [kind, n] : objectsToGenerate) {
    if (!IsObjectKind(kind)) continue;
    const engine::Template* matcher = MatchersLibrary ? MatchersLibrary->GetMatcherByType(kind) : nullptr;
    // A skipped kind uses up no random draws.
    if (!matcher) continue;
    for (int i = 0; i < n; ++i) {
      // The six draws in this order: position x, y, z, then rotation about x, y, z.
      const float r1 = random.Value();
      const float r2 = random.Value();
      const float r3 = random.Value();
      const engine::Vector3 position(minX + r1 * (maxX - minX), minY + r2 * (maxY - minY), minZ + r3 * (maxZ - minZ));
      const float a1 = random.Value();
      const float a2 = random.Value();
      const float a3 = random.Value();
      const engine::Quaternion rotation = engine::EulerDegrees(a1 * 360.0f, a2 * 360.0f, a3 * 360.0f);

      engine::SceneObject& object = matcher->Instantiate(position, rotation, Crib.Get());
      // Set after the object is under its parent, so the scale is one relative to Crib.
      object.GetTransform().SetLocalScale(engine::Vector3(1, 1, 1));
      if (auto* matching = object.GetComponent<MatchingObject>()) matching->clickCallback = clickCallback;
    }
  }
  return true;
}

}  // namespace quarvel
