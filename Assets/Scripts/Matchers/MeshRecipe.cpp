/*
 * Turns a recipe, a list of simple shapes with size, position, rotation and colour, into one
 * combined mesh and into a matching set of physics colliders. Loading validates the recipe first,
 * and the builders rely on that: they look shapes up without checking and divide by sizes. Mesh
 * and colliders share the same part geometry and placement, so what is seen and what collides stay
 * in step. Solid parts become one merged hull or one collider each, depending on the recipe and on
 * how much empty space merging would add; decor parts are drawn but never collide.
 */
#include "Matchers/MeshRecipe.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "core/SceneObject.h"
#include "physics/Collider.h"
#include "physics/HullSimplifier.h"
#include "resources/MeshPrimitives.h"
#include "resources/Resources.h"

namespace quarvel {
namespace {

using engine::Mesh;
using engine::MeshPrimitives;
using engine::Vector2;
using engine::Vector3;

// A new shape needs a name in ShapeOf and a case in both switches, in PartMesh and in
// BuildRecipeColliders. Without the first switch case it would give an empty mesh; without the
// second it would pass as a primitive.
enum class Shape { Box, Sphere, Cylinder, Cone, Capsule, Torus, Lathe };

// Names match exactly, in lower case: "Box" gives nullopt, which ValidateRecipe reports as an
// unknown shape.
std::optional<Shape> ShapeOf(std::string_view name) {
  if (name == "box") return Shape::Box;
  if (name == "sphere") return Shape::Sphere;
  if (name == "cylinder") return Shape::Cylinder;
  if (name == "cone") return Shape::Cone;
  if (name == "capsule") return Shape::Capsule;
  if (name == "torus") return Shape::Torus;
  if (name == "lathe") return Shape::Lathe;
  return std::nullopt;
}

// Optional triples arrive as empty vectors, so any length other than three yields the fallback.
Vector3 Triple(const std::vector<float>& v, Vector3 fallback) {
  return v.size() == 3 ? Vector3(v[0], v[1], v[2]) : fallback;
}

// True for an empty list, as are Finite and Within below, so callers test the length separately
// wherever a value is required.
bool Positive(const std::vector<float>& v) {
  return std::all_of(v.begin(), v.end(), [](float f) { return std::isfinite(f) && f > 0; });
}

bool Finite(const std::vector<float>& v) {
  return std::all_of(v.begin(), v.end(), [](float f) { return std::isfinite(f); });
}

// Both ends are included. NaN fails both comparisons and so counts as outside.
bool Within(const std::vector<float>& v, float low, float high) {
  return std::all_of(v.begin(), v.end(), [low, high](float f) { return f >= low && f <= high; });
}

// Radius and height span of a lathe profile of (radius, height) pairs.
std::pair<float, float> ProfileSpan(const std::vector<float>& profile) {
  // The radius is measured from the axis, so it starts at 0, while the heights start from the
  // first pair. The profile 0,1, 0.4,1.5, 0,3 gives radius 0.4 and height 3 - 1 = 2.
  float maxRadius = 0, lowest = 0, highest = 0;
  for (std::size_t i = 0; i + 1 < profile.size(); i += 2) {
    maxRadius = std::max(maxRadius, profile[i]);
    lowest = i == 0 ? profile[i + 1] : std::min(lowest, profile[i + 1]);
    highest = i == 0 ? profile[i + 1] : std::max(highest, profile[i + 1]);
  }
  return {maxRadius, highest - lowest};
}

// The tolerance is relative to the larger value: 1 and 1.00005 are equal, 1 and 1.001 are not. Two
// zeros are equal because the comparison includes its bound.
bool NearlyEqual(float a, float b) { return std::abs(a - b) <= 1e-4f * std::max(std::abs(a), std::abs(b)); }

// Facets of a part at that detail (see MeshDetail).
int Facets(int count, MeshDetail detail) { return detail == MeshDetail::Shadow && count >= 12 ? count / 2 : count; }

// The part in its own frame, already stretched to its size: unit primitives scaled per axis, so
// that every shape reads its size the same way.
Mesh PartMesh(const MeshRecipePart& part, MeshDetail detail = MeshDetail::Full) {
  // Dereferenced unchecked: the part must come from a validated recipe, where every shape name is
  // known.
  const Shape shape = *ShapeOf(part.shape);
  // A part's own segment count replaces the default around the axis, and shadow detail halves
  // either one: 20 becomes 10, but an explicit 8 stays 8.
  const auto around = [&part, detail](int fallback) {
    return Facets(part.segments > 0 ? static_cast<int>(part.segments) : fallback, detail);
  };
  const auto along = [detail](int count) { return Facets(count, detail); };
  const Vector3 size = Triple(part.size, Vector3(1, 1, 1));
  // Wraps a single mesh in Combine just to apply a scale, with no offset or turn.
  const auto stretched = [](const Mesh& unit, Vector3 scale) {
    return MeshPrimitives::Combine({{unit, MeshPrimitives::Placement({0, 0, 0}, engine::IdentityRotation(), scale)}});
  };
  switch (shape) {
    case Shape::Box:
      return MeshPrimitives::Box(size);
    case Shape::Sphere:
      // Radius 0.5 makes the unit shape one across, so size reads directly as the diameter along
      // each axis; the cylinder and cone below work the same way.
      return stretched(MeshPrimitives::Sphere(0.5f, around(20), along(14)), size);
    case Shape::Cylinder:
      return stretched(MeshPrimitives::Cylinder(0.5f, 1.0f, around(20)), size);
    case Shape::Cone:
      return stretched(MeshPrimitives::Cone(0.5f, 1.0f, around(20)), size);
    // Size {0.6, 2, 0.3} is built with radius 0.3, then scaled in z by 0.3 / 0.6 = 0.5.
    case Shape::Capsule:
      // Built round at its x diameter so that the caps stay hemispheres, then flattened in z.
      return stretched(MeshPrimitives::Capsule(size.x * 0.5f, size.y, around(16), along(6)), {1, 1, size.z / size.x});
    case Shape::Torus: {
      // Size x is the outer diameter and y the tube's thickness. The cap at half of x keeps the
      // ring radius no smaller than the tube radius. Size {1, 0.2, 1} gives ring radius 0.4 and
      // tube radius 0.1, reaching 0.5 from the centre.
      const float tube = std::min(size.y, size.x * 0.5f);
      const Mesh ring = MeshPrimitives::Torus((size.x - tube) * 0.5f, tube * 0.5f, around(24), along(10));
      return stretched(ring, {1, 1, size.z / size.x});
    }
    case Shape::Lathe: {
      std::vector<Vector2> profile;
      for (std::size_t i = 0; i + 1 < part.profile.size(); i += 2)
        profile.push_back({part.profile[i], part.profile[i + 1]});
      // For a lathe, size is a scale on the profile, not a measure: radius 0.4 with x size 2 ends
      // at 0.8. Without a size the profile is used as written.
      return stretched(MeshPrimitives::Lathe(profile, around(24)), Triple(part.size, Vector3(1, 1, 1)));
    }
  }
  return {};
}

engine::Quaternion PartRotation(const MeshRecipePart& part) {
  const Vector3 r = Triple(part.rotation, Vector3(0, 0, 0));
  return engine::EulerDegrees(r.x, r.y, r.z);
}

}  // namespace

// Accepts #RRGGBB and #RRGGBBAA; alpha is 1 when not given. The output colour is written only on
// success, so a caller's default survives a failed parse.
bool ParseColor(std::string_view text, engine::Color& color) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
  float channels[4] = {1, 1, 1, 1};
  // Reads two digits per turn: seven characters give three channels, nine give four.
  for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
    unsigned value = 0;
    const char* first = text.data() + 1 + i * 2;
    const auto [end, ec] = std::from_chars(first, first + 2, value, 16);
    // Checking the end as well rejects a pair such as "1G", where parsing stops successfully after
    // one digit.
    if (ec != std::errc() || end != first + 2) return false;
    channels[i] = static_cast<float>(value) / 255.0f;
  }
  color = {channels[0], channels[1], channels[2], channels[3]};
  return true;
}

// Returns an empty string for a usable recipe, else all problems found, joined by "; ", so an
// author can mend them in one go. Parts are numbered from 1 in the messages.
std::string ValidateRecipe(const MeshRecipe& recipe) {
  // "0.001", "10": the bounds as a content author writes them.
  const auto number = [](float value) {
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return ec == std::errc() ? std::string(text, end) : std::string("?");
  };
  std::string problems;
  const auto report = [&problems](std::size_t index, const std::string& what) {
    if (!problems.empty()) problems += "; ";
    problems += "part " + std::to_string(index + 1) + ": " + what;
  };
  if (!recipe.collider.empty() && recipe.collider != "parts" && recipe.collider != "hull")
    problems = "unknown collider \"" + recipe.collider + "\" (parts or hull)";
  // The length is tested before the elevation is read. Yaw may be any finite angle.
  if (!recipe.iconView.empty() &&
      (recipe.iconView.size() != 2 || !Finite(recipe.iconView) || std::abs(recipe.iconView[0]) > 90)) {
    if (!problems.empty()) problems += "; ";
    problems += "iconView must be [elevation, yaw] in degrees, the elevation within -90..90";
  }
  if (recipe.parts.empty()) {
    if (!problems.empty()) problems += "; ";
    problems += "no parts";
  }
  // The test for an empty list matters: all_of is true for no parts, which would add this message
  // to "no parts".
  if (!recipe.parts.empty() &&
      std::all_of(recipe.parts.begin(), recipe.parts.end(), [](const MeshRecipePart& p) { return p.decor; })) {
    if (!problems.empty()) problems += "; ";
    problems += "every part is decor, so nothing would collide";
  }
  for (std::size_t i = 0; i < recipe.parts.size(); ++i) {
    const MeshRecipePart& part = recipe.parts[i];
    const auto shape = ShapeOf(part.shape);
    if (!shape) {
      report(i, "unknown shape \"" + part.shape + "\"");
      // Which size rules apply depends on the shape, so the other checks of this part are skipped.
      continue;
    }
    const std::string sizeRange =
        "size must be three numbers from " + number(MinPartSize) + " to " + number(MaxPartSize);
    // A lathe takes its form from the profile and may leave size out; every other shape must give
    // all three sizes.
    if (*shape == Shape::Lathe) {
      // The order of these tests matters: ProfileSpan reads pairs, so it runs only once the
      // numbers are known to be finite, paired and within range.
      if (part.profile.size() < 4 || part.profile.size() % 2 != 0 || !Finite(part.profile)) {
        report(i, "a lathe needs a profile of at least two (radius, height) pairs");
      } else if (!Within(part.profile, -MaxPartSize, MaxPartSize)) {
        report(i, "a lathe profile's numbers must be within " + number(MaxPartSize) + " of 0");
      } else if (const auto [radius, height] = ProfileSpan(part.profile);
                 !(radius >= MinPartSize && height >= MinPartSize)) {
        report(i, "a lathe profile must reach a radius and span a height of at least " + number(MinPartSize));
      }
      if (!part.size.empty() && (part.size.size() != 3 || !Positive(part.size))) {
        report(i, "size must be three positive numbers");
      } else if (!Within(part.size, MinPartSize, MaxPartSize)) {
        report(i, sizeRange);
      }
    } else if (part.size.size() != 3 || !Positive(part.size)) {
      report(i, "size must be three positive numbers");
    } else if (!Within(part.size, MinPartSize, MaxPartSize)) {
      report(i, sizeRange);
    }
    if (!part.position.empty() && (part.position.size() != 3 || !Finite(part.position)))
      report(i, "position must be three numbers");
    else if (!Within(part.position, -MaxPartSize, MaxPartSize))
      report(i, "position must be within " + number(MaxPartSize) + " of the origin");
    if (!part.rotation.empty() && (part.rotation.size() != 3 || !Finite(part.rotation)))
      report(i, "rotation must be three numbers");
    // Zero keeps the shape's default count, and also lets BuildRecipeColliders use a round physics
    // primitive.
    if (part.segments < 0 || part.segments > 256) report(i, "segments must be 0 (default) to 256");
    engine::Color color;
    if (!part.color.empty() && !ParseColor(part.color, color))
      report(i, "colour \"" + part.color + "\" is not #RRGGBB");
  }
  return problems;
}

// x is the elevation and y the yaw, in degrees; a recipe without a view gets 30 and 25.
engine::Vector2 IconView(const MeshRecipe& recipe) {
  return recipe.iconView.size() == 2 ? engine::Vector2(recipe.iconView[0], recipe.iconView[1])
                                     : engine::Vector2(30, 25);
}

// Parts keep the recipe's order in the combined mesh. The detail level changes only facet counts,
// not sizes or placement.
Mesh BuildRecipeMesh(const MeshRecipe& recipe, const std::string& name, MeshDetail detail) {
  std::vector<Mesh> meshes;
  // With room reserved for every part, the meshes do not move while the list grows, and it is
  // complete before any piece is made from it.
  meshes.reserve(recipe.parts.size());
  for (const MeshRecipePart& part : recipe.parts) meshes.push_back(PartMesh(part, detail));
  std::vector<engine::MeshPart> pieces;
  for (std::size_t i = 0; i < recipe.parts.size(); ++i) {
    const MeshRecipePart& part = recipe.parts[i];
    engine::Color color = engine::Color::White();
    // The result can be ignored: a colour that does not parse leaves the part white.
    if (!part.color.empty()) ParseColor(part.color, color);
    pieces.emplace_back(meshes[i], MeshPrimitives::Placement(Triple(part.position, {0, 0, 0}), PartRotation(part)),
                        color);
  }
  Mesh mesh = MeshPrimitives::Combine(pieces);
  mesh.name = name;
  return mesh;
}

// First gathers the solid parts' points and decides whether to merge them, then, if not, makes one
// collider per solid part. Needs a validated recipe, which has at least one solid part.
std::vector<RecipeCollider> BuildRecipeColliders(const MeshRecipe& recipe) {
  using Kind = RecipeCollider::Kind;
  constexpr int MaxVertices = engine::ConvexHullCollider::MaxHullVertices;
  // Full-detail vertices of a part, turned and moved into the recipe's frame, so that points of
  // different parts can share one hull.
  const auto placedPoints = [](const MeshRecipePart& part) {
    const engine::Matrix4 placement = MeshPrimitives::Placement(Triple(part.position, {0, 0, 0}), PartRotation(part));
    std::vector<Vector3> points;
    for (const Vector3& p : PartMesh(part).positions) points.push_back(Vector3(placement * engine::Vector4(p, 1.0f)));
    return points;
  };
  // Simplifies the points to the vertex limit of a physics hull. Placement is left unset; a caller
  // whose points are in a part's own frame must fill it in.
  const auto hullOf = [](std::vector<Vector3> points, int part) {
    RecipeCollider hull;
    hull.kind = Kind::Hull;
    hull.part = part;
    hull.points = std::make_shared<const std::vector<Vector3>>(engine::SimplifyHull(points, MaxVertices));
    return hull;
  };

  // Decor stays out of the hull, so a stem or a leaf does not prop the object up on its tip.
  // Only two or more solid parts can merge into one hull, so only they are weighed against it.
  const bool weigh = recipe.collider != "hull" && std::count_if(recipe.parts.begin(), recipe.parts.end(),
                                                                [](const auto& p) { return !p.decor; }) > 1;
  std::vector<Vector3> all;
  float partsVolume = 0;
  int first = -1;
  for (std::size_t i = 0; i < recipe.parts.size(); ++i) {
    if (recipe.parts[i].decor) continue;
    std::vector<Vector3> points = placedPoints(recipe.parts[i]);
    // Volumes are summed part by part, so overlapping space counts twice, which favours merging.
    if (weigh) partsVolume += engine::HullVolume(points);
    all.insert(all.end(), points.begin(), points.end());
    if (first < 0) first = static_cast<int>(i);
  }
  // "hull" merges unconditionally; otherwise two or more solid parts merge if the common hull is
  // not much bigger than they are. With part volumes 1 and 2 and a common hull of 3.3, they merge
  // when MergeSlack is at least 1.1. The merged hull carries the first solid part's index.
  if (recipe.collider == "hull" || (weigh && engine::HullVolume(all) <= MergeSlack * partsVolume))
    return {hullOf(std::move(all), first)};

  std::vector<RecipeCollider> colliders;
  for (std::size_t i = 0; i < recipe.parts.size(); ++i) {
    const MeshRecipePart& part = recipe.parts[i];
    if (part.decor) continue;
    RecipeCollider c;
    c.part = static_cast<int>(i);
    c.position = Triple(part.position, {0, 0, 0});
    // Only a rotation calls for a separate object; an offset alone does not.
    c.placed = Triple(part.rotation, {0, 0, 0}) != Vector3(0, 0, 0);
    c.rotation = PartRotation(part);
    // An unrotated part needs no object of its own: the collider's centre carries the offset.
    c.center = c.placed ? Vector3(0, 0, 0) : c.position;
    c.size = Triple(part.size, {1, 1, 1});
    // Faceted shapes are no longer the round primitive physics knows.
    const bool round = NearlyEqual(c.size.x, c.size.z) && part.segments == 0;
    bool primitive = true;
    switch (*ShapeOf(part.shape)) {
      case Shape::Box:
        c.kind = Kind::Box;
        break;
      case Shape::Sphere:
        c.kind = Kind::Sphere;
        // A sphere must match on all three axes, a cylinder or capsule only in x and z. Size {1,
        // 1, 2} therefore turns a sphere into a hull.
        primitive = round && NearlyEqual(c.size.x, c.size.y);
        break;
      case Shape::Cylinder:
        c.kind = Kind::Cylinder;
        primitive = round;
        break;
      case Shape::Capsule:
        c.kind = Kind::Capsule;
        primitive = round;
        break;
      case Shape::Cone:
      case Shape::Torus:
      case Shape::Lathe:
        primitive = false;
        break;
    }
    if (!primitive) {
      // Physics has no such primitive: the part's own vertices make its hull.
      std::vector<Vector3> points = PartMesh(part).positions;
      // For an unrotated part this bakes its position into the points. For a rotated one the
      // centre is zero, and the holder object applies position and rotation instead.
      for (Vector3& p : points) p += c.center;
      RecipeCollider hull = hullOf(std::move(points), c.part);
      // Copied before c is overwritten, since hullOf knows nothing of the part's placement.
      hull.placed = c.placed;
      hull.position = c.position;
      hull.rotation = c.rotation;
      c = std::move(hull);
    }
    colliders.push_back(std::move(c));
  }
  return colliders;
}

// Unrotated and merged colliders go straight onto the root, so it may carry several. Each rotated
// one gets a child named after its part, such as "Collider3" for index 2.
int AddRecipeColliders(engine::SceneObject& root, const std::vector<RecipeCollider>& colliders) {
  for (const RecipeCollider& c : colliders) {
    engine::SceneObject* holder = &root;
    if (c.placed) {
      holder = &engine::SceneObject::Create("Collider" + std::to_string(c.part + 1), &root);
      holder->GetTransform().SetLocalPosition(c.position);
      holder->GetTransform().SetLocalRotation(c.rotation);
    }
    switch (c.kind) {
      case RecipeCollider::Kind::Box: {
        auto& box = holder->AddComponent<engine::BoxCollider>();
        box.SetSize(c.size);
        box.SetCenter(c.center);
        break;
      }
      case RecipeCollider::Kind::Sphere: {
        auto& sphere = holder->AddComponent<engine::SphereCollider>();
        // Sizes are diameters, hence the half. x can stand for the other axes because only round
        // parts keep a round kind.
        sphere.SetRadius(c.size.x * 0.5f);
        sphere.SetCenter(c.center);
        break;
      }
      case RecipeCollider::Kind::Cylinder: {
        auto& cylinder = holder->AddComponent<engine::CylinderCollider>();
        cylinder.SetRadius(c.size.x * 0.5f);
        cylinder.SetHeight(c.size.y);
        cylinder.SetCenter(c.center);
        break;
      }
      case RecipeCollider::Kind::Capsule: {
        auto& capsule = holder->AddComponent<engine::CapsuleCollider>();
        capsule.SetRadius(c.size.x * 0.5f);
        capsule.SetHeight(c.size.y);
        capsule.SetCenter(c.center);
        break;
      }
      case RecipeCollider::Kind::Hull:
        // Hull points already include any offset, so no centre is set.
        holder->AddComponent<engine::ConvexHullCollider>().SetPoints(c.points);
        break;
    }
  }
  // Counts colliders, not parts: a merged recipe gives 1 however many parts it has.
  return static_cast<int>(colliders.size());
}

int AddRecipeColliders(engine::SceneObject& root, const MeshRecipe& recipe) {
  return AddRecipeColliders(root, BuildRecipeColliders(recipe));
}

// Returns null and fills error when the recipe cannot be loaded or fails validation; on success
// error is left untouched. This check is what allows the builders to skip their own.
std::shared_ptr<const MeshRecipe> LoadMeshRecipe(std::string_view path, std::string& error) {
  auto recipe = engine::Resources::Load<MeshRecipe>(path);
  if (!recipe) {
    error = "mesh recipe \"" + std::string(path) + "\" is missing or unreadable";
    return nullptr;
  }
  if (std::string problems = ValidateRecipe(*recipe); !problems.empty()) {
    error = "mesh recipe \"" + std::string(path) + "\": " + problems;
    return nullptr;
  }
  return recipe;
}

}  // namespace quarvel

// Builds the collider list from the recipe at that path, ready for AddRecipeColliders. The error
// text stays local, so a caller sees null for a missing and for an invalid recipe alike.
std::shared_ptr<const quarvel::RecipeColliders> engine::ResourceLoader<quarvel::RecipeColliders>::Load(
    std::string_view path) {
  std::string error;
  const auto recipe = quarvel::LoadMeshRecipe(path, error);
  if (!recipe) return nullptr;
  return std::make_shared<const quarvel::RecipeColliders>(
      quarvel::RecipeColliders{quarvel::BuildRecipeColliders(*recipe)});
}
