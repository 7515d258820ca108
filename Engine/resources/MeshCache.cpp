/*
 * Keeps named recipes beside the meshes they built, in a state reached through Cache::Live. A
 * lookup takes the lock, returns the entry's mesh if there is one, and otherwise runs the recipe
 * and checks the result. Only a mesh that passes Validate is stored, so a failing recipe runs
 * again at the next request.
 */
#include "resources/MeshCache.h"

#include <fmt/format.h>

#include <mutex>
#include <unordered_map>

#include "core/Log.h"
#include "core/StateSystem.h"

namespace engine {
namespace {

struct Entry {
  MeshCache::Recipe recipe;
  std::shared_ptr<const Mesh> mesh;
};

struct CacheState {
  std::recursive_mutex mutex;  // a recipe may combine meshes it gets from the cache
  std::unordered_map<std::string, Entry> entries;
};

using Cache = StateSystem<CacheState>;

// Recipes run under the lock: they are cheap and run once, and holding it keeps two threads from
// building one mesh twice.
std::shared_ptr<const Mesh> Build(const std::string& name, Entry& entry) {
  Mesh mesh = entry.recipe();
  // Set before validation so that its messages carry the cache name, whatever name the recipe
  // gave.
  mesh.name = name;
  if (std::string problem = mesh.Validate(); !problem.empty()) {
    Log::Error(fmt::format("Mesh recipe '{}' built a broken mesh: {}", name, problem));
    return nullptr;
  }
  entry.mesh = std::make_shared<const Mesh>(std::move(mesh));
  return entry.mesh;
}

}  // namespace

void MeshCache::Install(Runtime& runtime) { Cache::Install(runtime); }

void MeshCache::Register(const std::string& name, Recipe recipe) {
  CacheState* s = Cache::Live();
  if (!s) return;
  std::lock_guard lock(s->mutex);
  s->entries[name] = Entry{std::move(recipe), nullptr};
}

bool MeshCache::IsRegistered(const std::string& name) {
  CacheState* s = Cache::Live();
  if (!s) return false;
  std::lock_guard lock(s->mutex);
  return s->entries.count(name) != 0;
}

std::shared_ptr<const Mesh> MeshCache::Get(const std::string& name) {
  CacheState* s = Cache::Live();
  if (!s) return nullptr;
  std::lock_guard lock(s->mutex);
  auto it = s->entries.find(name);
  if (it == s->entries.end() || !it->second.recipe) {
    Log::Error(fmt::format("No mesh recipe named '{}'", name));
    return nullptr;
  }
  if (it->second.mesh) return it->second.mesh;
  return Build(name, it->second);
}

std::shared_ptr<const Mesh> MeshCache::GetOrBuild(const std::string& name, const Recipe& recipe) {
  CacheState* s = Cache::Live();
  if (!s) {
    Entry unkept{recipe, nullptr};
    return Build(name, unkept);
  }
  std::lock_guard lock(s->mutex);
  // The reference holds while the recipe runs, even if that adds other entries: unordered_map may
  // rehash but does not move its elements.
  Entry& entry = s->entries[name];
  if (entry.mesh) return entry.mesh;
  // A recipe already registered wins over the argument; one stored here stays even if its mesh
  // fails validation.
  if (!entry.recipe) entry.recipe = recipe;
  return Build(name, entry);
}

}  // namespace engine
