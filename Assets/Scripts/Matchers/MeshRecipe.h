#pragma once
// A mesh recipe: an object kind's look and shape as a list of primitives, a data asset under
// "Meshes/<Name>" that designers edit without touching code.
//
//   {"collider":"parts",
//    "parts":[{"shape":"sphere","size":[0.5,0.46,0.5],"color":"#D83A2E"},
//             {"shape":"cylinder","size":[0.04,0.12,0.04],"position":[0,0.26,0],
//              "rotation":[0,0,12],"color":"#6B4423","decor":true}]}
//
// Sizes are full sizes in scene units (a box of [1,1,1] spans -0.5..0.5); a sphere, cylinder,
// cone or capsule of unequal sizes is stretched to them. A torus lies flat around Y: size x and
// z are its outer diameter, y the thickness of its tube. A lathe revolves `profile`, pairs of
// (radius, height), around Y, and is stretched by `size` when one is given. Rotation is Euler
// degrees (applied Z, X, then Y), colour "#RRGGBB". `segments` sets how many facets go around a
// sphere, cylinder, cone, torus or lathe: three make a cylinder a wedge, four a cone a roof.
//
// `collider` "parts" (the default) gives each part that is not `decor` a collider of its own,
// the primitive itself where physics has one (round, not faceted) and a convex hull of the part
// otherwise; "hull" gives the whole object one convex hull of its parts that are not `decor`,
// which heaps better for small round things. Parts whose common hull is hardly larger than the
// parts themselves (MergeSlack) get that one hull too: one convex shape collides far faster than
// a compound, and the object looks no different. Hulls keep at most
// engine::ConvexHullCollider::MaxHullVertices vertices, simplified once per recipe.
//
// `iconView` [elevation, yaw] (degrees) is where the tray icon, rendered from the mesh, sees the
// object from: above its front by the elevation (90 looks straight down), turned by the yaw
// about Y. Without it the icon looks from [30, 25].
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Math.h"
#include "resources/Mesh.h"
#include "resources/Resources.h"

namespace engine {
class SceneObject;
}

namespace quarvel {

struct MeshRecipePart {
  std::string shape;
  std::vector<float> size;
  std::vector<float> position;  // empty: the origin
  std::vector<float> rotation;  // empty: none
  std::string color;            // empty: white
  std::vector<float> profile;   // lathe only
  std::int32_t segments = 0;    // around the axis; 0: the shape's default (a few make facets)
  bool decor = false;           // drawn, but no collider

  template <class V>
  void VisitFields(V& v) {
    v("shape", shape);
    v("size", size);
    v("position", position);
    v("rotation", rotation);
    v("color", color);
    v("profile", profile);
    v("segments", segments);
    v("decor", decor);
  }
};

struct MeshRecipe {
  std::string collider;  // "parts" (or empty) or "hull"
  std::vector<MeshRecipePart> parts;
  std::vector<float> iconView;  // empty: the default view

  template <class V>
  void VisitFields(V& v) {
    v("collider", collider);
    v("parts", parts);
    v("iconView", iconView);
  }
};

// Bounds on a recipe's numbers, in scene units. Objects are about one unit across and their
// smallest detail is a few millimetres; a size of 1e30 or 1e-30, or a lathe whose profile has no
// extent, would give an object too big for the bowl or too small to tap, and a level that cannot
// be won.
inline constexpr float MinPartSize = 0.001f;  // each size component; a lathe profile's radius and height span
inline constexpr float MaxPartSize = 10.0f;   // each size component, |position|, |profile value|

// The icon's view of a valid recipe: x the elevation, y the yaw, in degrees.
engine::Vector2 IconView(const MeshRecipe& recipe);

// What is wrong with a recipe, part by part ("part 2: unknown shape \"blob\""); empty when it
// can be built.
std::string ValidateRecipe(const MeshRecipe& recipe);

// "#RRGGBB" (or "#RRGGBBAA") as a colour; false for anything else.
bool ParseColor(std::string_view text, engine::Color& color);

// How finely round parts are faceted. Shadow halves every facet count of 12 or more, around and
// along a part (fewer are the shape itself: three make a wedge): a shadow caster the shadow map
// blurs over several texels shows no facets, and costs a quarter of the triangles.
enum class MeshDetail { Full, Shadow };

// The combined mesh with one colour per vertex. The recipe must be valid.
engine::Mesh BuildRecipeMesh(const MeshRecipe& recipe, const std::string& name, MeshDetail detail = MeshDetail::Full);

// The colliders of a recipe, worked out once and shared by every object made from it: hull points
// are shared, so physics builds one collision shape per kind.
struct RecipeCollider {
  enum class Kind { Box, Sphere, Cylinder, Capsule, Hull };
  Kind kind = Kind::Box;
  int part = 0;         // index of the part it comes from (the first one for a merged hull)
  bool placed = false;  // on a child object placed like the part, for a rotated part
  engine::Vector3 position{0, 0, 0};
  engine::Quaternion rotation{1, 0, 0, 0};
  engine::Vector3 size{1, 1, 1};    // full size of a box; x the diameter, y the height otherwise
  engine::Vector3 center{0, 0, 0};  // in the holder's frame
  std::shared_ptr<const std::vector<engine::Vector3>> points;  // hulls only
};

// A merged hull may be this much larger (by volume) than the parts it replaces.
inline constexpr float MergeSlack = 1.15f;

// The recipe's colliders. The recipe must be valid.
std::vector<RecipeCollider> BuildRecipeColliders(const MeshRecipe& recipe);

// The colliders of the recipe at a resource path, loaded as content of their own: simplifying
// the hulls is most of what building a kind costs, so it is done once per path and every level
// after the first shares the result (and physics the shapes it made from the same points):
//
//   auto colliders = engine::Resources::Load<RecipeColliders>("Meshes/Apple");
struct RecipeColliders {
  std::vector<RecipeCollider> colliders;
};

// Adds the colliders to root: a part at the origin without rotation gets its collider on root
// itself, any other one on a child object placed like the part, so that a rigid body on root
// makes them one compound. Returns how many colliders were added.
int AddRecipeColliders(engine::SceneObject& root, const std::vector<RecipeCollider>& colliders);
int AddRecipeColliders(engine::SceneObject& root, const MeshRecipe& recipe);

// The recipe at a resource path ("Meshes/Apple"); null, with `error` set, when it is missing,
// unreadable or invalid.
std::shared_ptr<const MeshRecipe> LoadMeshRecipe(std::string_view path, std::string& error);

}  // namespace quarvel

template <>
struct engine::ResourceLoader<quarvel::RecipeColliders> {
  // Null when the recipe is missing, unreadable or invalid (LoadMeshRecipe says why).
  static std::shared_ptr<const quarvel::RecipeColliders> Load(std::string_view path);
};
