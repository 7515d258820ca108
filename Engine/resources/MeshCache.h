#pragma once
// Meshes by recipe name, built once and shared. A recipe is a function that builds the mesh
// (usually from MeshPrimitives); the renderer and physics both hold the same shared mesh, so a
// recipe is never built twice. Safe to use from any thread.
//
// The cache is a system of the runtime: its recipes and meshes live as long as the runtime. Like
// the runtime's other systems, a missing one does nothing: without a runtime, or in one without
// a mesh cache, nothing is registered or kept, so Get finds nothing and GetOrBuild builds its
// recipe afresh each time.
#include <functional>
#include <memory>
#include <string>

#include "resources/Mesh.h"

namespace engine {

class Runtime;

class MeshCache {
 public:
  using Recipe = std::function<Mesh()>;

  // Gives the runtime an empty cache.
  static void Install(Runtime& runtime);

  // Registers (or replaces) a recipe. Replacing drops the mesh built by the old one; holders of
  // that mesh keep their copy.
  static void Register(const std::string& name, Recipe recipe);
  static bool IsRegistered(const std::string& name);

  // The mesh of a registered recipe, built on first use. Null, with an error in the log, for an
  // unknown name or a recipe that builds an invalid mesh.
  static std::shared_ptr<const Mesh> Get(const std::string& name);
  // The cached mesh under `name`, or the one `recipe` builds, which is then registered too.
  static std::shared_ptr<const Mesh> GetOrBuild(const std::string& name, const Recipe& recipe);
};

}  // namespace engine
