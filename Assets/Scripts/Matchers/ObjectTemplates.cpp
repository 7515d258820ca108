/*
 * Builds the game's tappable-object templates from a data asset. The loader walks the asset's
 * entries, refuses those it cannot use, and gathers each remaining kind's recipe, meshes and
 * colliders, which it passes to the template maker. That wraps them in a callback which puts the
 * components on a root object. A bad entry costs only its own kind, while an unreadable asset
 * costs the whole library.
 */
#include "Matchers/ObjectTemplates.h"

#include <set>

#include "Matchers/MatchingObject.h"
#include "core/Log.h"
#include "core/SceneObject.h"
#include "core/Template.h"
#include "physics/Collider.h"
#include "physics/RigidBody.h"
#include "resources/MeshCache.h"
#include "resources/Resources.h"
#include "scene/MeshRenderer.h"

namespace quarvel {

std::shared_ptr<engine::Template> MakeObjectTemplate(MatchingType type, const std::string& name,
                                                     std::shared_ptr<const RecipeColliders> colliders,
                                                     std::shared_ptr<const engine::Mesh> mesh,
                                                     std::shared_ptr<const engine::Mesh> shadowMesh) {
  // The callback owns its shared pointers, so meshes and colliders live as long as it does. The
  // colliders are dereferenced inside it and must not be null.
  return std::make_shared<engine::Template>(name, [type, colliders = std::move(colliders), mesh = std::move(mesh),
                                                   shadowMesh = std::move(shadowMesh)](engine::SceneObject& root) {
    root.AddComponent<engine::MeshRenderer>(mesh).SetShadowMesh(shadowMesh);
    AddRecipeColliders(root, colliders->colliders);
    // The body takes its surface from its first collider, wherever that sits under root.
    if (auto* first = root.GetComponentInChildren<engine::Collider>(true)) {
      first->SetFriction(ObjectPhysics::Friction);
      first->SetRollingFriction(ObjectPhysics::RollingFriction);
    }
    auto& body = root.AddComponent<engine::RigidBody>();
    body.SetMass(ObjectPhysics::Mass);
    body.SetLinearDamping(ObjectPhysics::LinearDamping);
    body.SetAngularDamping(ObjectPhysics::AngularDamping);
    root.AddComponent<MatchingObject>().type = type;
  });
}

std::shared_ptr<const MatchersLibrary> LoadMatchersLibrary(std::string_view path, std::vector<std::string>* problems) {
  // The log line gets a prefix; the caller's list, which is optional, gets the bare text.
  const auto complain = [problems](const std::string& what) {
    engine::Log::Warning("MatchersLibrary: " + what);
    if (problems) problems->push_back(what);
  };
  auto asset = engine::Resources::Load<MatchersLibraryAsset>(path);
  if (!asset) {
    complain("asset \"" + std::string(path) + "\" is missing or unreadable");
    return nullptr;
  }
  auto library = std::make_shared<MatchersLibrary>();
  std::set<MatchingType> seen;
  for (const MatchersLibraryEntry& entry : asset->Matchers) {
    // An unnamed entry of type 2 is called "kind 2", in messages and as its template's name.
    const std::string label = entry.name.empty() ? "kind " + std::to_string(static_cast<int>(entry.type)) : entry.name;
    // The number comes from the asset, so it is checked at both ends before anything is loaded for
    // it.
    if (!IsObjectKind(entry.type) || static_cast<int>(entry.type) > static_cast<int>(MatchingType::TOMATO)) {
      complain(label + ": type " + std::to_string(static_cast<int>(entry.type)) + " is no object kind");
      continue;
    }
    // A kind counts as seen before its recipe is loaded, so if the first entry of a kind fails
    // further down, a second entry for it is still refused.
    if (!seen.insert(entry.type).second) {
      // Only the first template of a kind is ever found, so a second one is a mistake.
      complain(label + ": kind " + std::to_string(static_cast<int>(entry.type)) + " is listed twice");
      continue;
    }
    std::string error;
    auto recipe = LoadMeshRecipe(entry.recipe, error);
    if (!recipe) {
      complain(label + ": " + error);
      continue;
    }
    // The recipe path is the cache key; the shadow mesh below adds a suffix to it so that the two
    // meshes do not replace each other.
    auto mesh = engine::MeshCache::GetOrBuild(entry.recipe, [&] { return BuildRecipeMesh(*recipe, entry.recipe); });
    if (!mesh) {
      complain(label + ": mesh of \"" + entry.recipe + "\" could not be built");
      continue;
    }
    // Should it be null, the objects cast their shadows with the mesh itself.
    auto shadowMesh = engine::MeshCache::GetOrBuild(entry.recipe + " (shadow)", [&] {
      return BuildRecipeMesh(*recipe, entry.recipe + " (shadow)", MeshDetail::Shadow);
    });
    // Every object of the kind, in this level and the next, shares the colliders' hull points.
    auto colliders = engine::Resources::Load<RecipeColliders>(entry.recipe);
    library->Matchers.push_back(
        MakeObjectTemplate(entry.type, label, std::move(colliders), std::move(mesh), std::move(shadowMesh)));
  }
  // Empty rather than null when every entry was refused.
  return library;
}

}  // namespace quarvel
