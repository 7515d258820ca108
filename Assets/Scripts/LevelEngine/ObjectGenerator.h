#pragma once
// Spawns a level's tappable objects at random places in a volume above the bowl; they fall and
// settle under physics. Objects in the bowl are created for each level, never pooled. The same
// volume takes an object back (an undone tap), the whole heap again (a shuffle), and any object
// that has left the bowl: a heap bigger than the bowl holds spills over the walls, and an object
// beyond the walls is one the player can never tap, which could leave a goal out of reach.
#include <cstdint>
#include <memory>
#include <vector>

#include "Logic/MatchingType.h"
#include "Matchers/MatchingObject.h"
#include "Util/InsertionOrderedMap.h"
#include "Util/RandomSource.h"
#include "core/Component.h"
#include "core/Math.h"
#include "core/Object.h"

namespace engine {
class SceneObject;
class Template;
}  // namespace engine

namespace quarvel {

struct MatchersLibrary;

class ObjectGenerator : public engine::Component {
 public:
  // Margin kept from each wall and above the bottom, in scene units.
  static constexpr float minGap = 1.5f;
  // An object this far below the bottom marker has left the bowl: nothing in it sits so low.
  static constexpr float OutOfBowlDepth = 2.0f;

  std::shared_ptr<const quarvel::MatchersLibrary> MatchersLibrary;
  engine::Ref<engine::SceneObject> Crib;  // the bowl: spawned objects go under it
  engine::Ref<engine::SceneObject> NorthBoundary, SouthBoundary, WestBoundary, EastBoundary, BottomBoundary;
  float MaxHeightToFall = 0;

  // The spawn volume, in world coordinates, computed at generation.
  float minX = 0, maxX = 0, minY = 0, maxY = 0, minZ = 0, maxZ = 0;

  // Spawns n copies of each kind's template, in the map's order. Kinds below APPLE and kinds
  // without a template are skipped. False (logged) when a boundary marker is missing.
  bool Generate(const InsertionOrderedMap<MatchingType, int>& objectsToGenerate,
                const MatchingObject::ClickCallback& clickCallback);

  // One more object of that kind, dropped from the top of the volume at a random place, tappable
  // like those of Generate. Null (logged) for a kind without a template, or before Generate.
  MatchingObject* Respawn(MatchingType kind);
  // Whether the object library has an object of this kind to spawn.
  bool CanSpawn(MatchingType kind) const;
  // Throws the objects up into the volume at random places and turns, in reverse order of
  // height: the lowest falls last and lands on top. Each starts at rest.
  void Toss(const std::vector<MatchingObject*>& objects);

  // After Generate, every frame: each object under the Crib that has left the bowl and is not
  // on its way to the tray is dropped back in from the top of the volume, at rest.
  void OnFrame() override;

  // Replaces the clock-seeded generator (tests, replays).
  void SetSeed(std::uint32_t seed) { random = RandomSource(seed); }

 private:
  bool SetBoundaries();
  // A random turn: the three rotation draws, about x, y and z.
  engine::Quaternion RandomTurn();
  MatchingObject* Spawn(const engine::Template& matcher, engine::Vector3 position);
  // A random place on the volume's top face (two draws, x then z).
  engine::Vector3 RandomPlaceOnTop();
  // Moves a spawned object to that position with a random turn, at rest and awake.
  void Place(MatchingObject& object, engine::Vector3 position);

  bool generated = false;
  MatchingObject::ClickCallback clickCallback;

  RandomSource random;
};

}  // namespace quarvel
