#pragma once
// The tappable-object templates and the library asset that lists them.
//
// The library asset "MatchersLibrary" names, per kind, the mesh recipe its template is made of:
//
//   {"Matchers":[{"type":2,"name":"Apple","recipe":"Meshes/Apple"},...]}
//
// Each template's root carries the combined mesh, the recipe's colliders, a rigid body and the
// MatchingObject of its kind, so a copy dropped over the bowl falls, heaps and can be tapped.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Logic/MatchingType.h"
#include "Matchers/MatchersLibrary.h"
#include "Matchers/MeshRecipe.h"

namespace engine {
class Template;
}

namespace quarvel {

struct MatchersLibraryEntry {
  MatchingType type = MatchingType::EMPTY;
  std::string name;    // the template's name ("Apple")
  std::string recipe;  // resource path of its mesh recipe ("Meshes/Apple")

  template <class V>
  void VisitFields(V& v) {
    v("type", type);
    v("name", name);
    v("recipe", recipe);
  }
};

struct MatchersLibraryAsset {
  std::vector<MatchersLibraryEntry> Matchers;

  template <class V>
  void VisitFields(V& v) {
    v("Matchers", Matchers);
  }
};

// Physics of every tappable object: light enough to heap, damped enough to settle in a second
// or two rather than roll about the bowl.
struct ObjectPhysics {
  static constexpr float Mass = 1.0f;
  static constexpr float LinearDamping = 0.1f;
  static constexpr float AngularDamping = 0.35f;
  static constexpr float Friction = 0.7f;
  static constexpr float RollingFriction = 0.08f;
};

// A template for one kind, built from its recipe's colliders and meshes; the colliders, the mesh
// and the coarser one its shadow is cast with are shared by every copy.
std::shared_ptr<engine::Template> MakeObjectTemplate(MatchingType type, const std::string& name,
                                                     std::shared_ptr<const RecipeColliders> colliders,
                                                     std::shared_ptr<const engine::Mesh> mesh,
                                                     std::shared_ptr<const engine::Mesh> shadowMesh);

// The library from its asset (default "MatchersLibrary"). Entries that cannot be made (no object
// kind, a kind listed twice, a missing or broken recipe) are left out and described in
// `problems` and the log; the rest of the library is still usable, as the generator skips kinds
// without a template. Null only when the asset itself is missing or unreadable.
std::shared_ptr<const MatchersLibrary> LoadMatchersLibrary(std::string_view path = "MatchersLibrary",
                                                           std::vector<std::string>* problems = nullptr);

}  // namespace quarvel
