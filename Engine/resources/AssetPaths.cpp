/*
 * Resolves the content folders from optional overrides held in the runtime's state. Getters go
 * through Folder and setters through Set, each naming its field by a member pointer, and both take
 * the state's mutex. Paths are worked out on each call, so a new assets root at once moves the
 * sub-folders that have no override.
 */
#include "resources/AssetPaths.h"

#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>

#include "core/StateSystem.h"

namespace engine {
namespace {

// An empty optional means "use the default", while an empty path counts as set.
struct State {
  std::mutex mutex;
  std::optional<std::filesystem::path> assetsRoot;
  std::optional<std::filesystem::path> resources;
  std::optional<std::filesystem::path> streaming;
};

using PathsSystem = StateSystem<State>;

std::filesystem::path DefaultAssetsRoot() {
  // A variable set to the empty string counts as unset.
  if (const char* env = std::getenv("QUARVEL_ASSETS_DIR"); env && *env) return std::filesystem::path(env);
  return std::filesystem::path(QUARVEL_SOURCE_DIR) / "Assets";
}

// A folder of the current runtime's paths: the one set on its own, else `sub` under the assets
// root; the defaults without a runtime's paths.
std::filesystem::path Folder(std::optional<std::filesystem::path> State::*own, const char* sub) {
  State* s = PathsSystem::Live();
  if (!s) return sub ? DefaultAssetsRoot() / sub : DefaultAssetsRoot();
  std::lock_guard lock(s->mutex);
  // Returned as a copy made under the lock, so a later Set cannot change it in the caller's hands.
  if (s->*own) return *(s->*own);
  // With the root set to /a, Resources is /a/Resources; once set on its own to /b, it stays /b
  // whatever the root.
  const std::filesystem::path root = s->assetsRoot ? *s->assetsRoot : DefaultAssetsRoot();
  return sub ? root / sub : root;
}

void Set(std::optional<std::filesystem::path> State::*own, std::optional<std::filesystem::path> folder) {
  PathsSystem::Modify([&](State& s) {
    std::lock_guard lock(s.mutex);
    s.*own = std::move(folder);
  });
}

}  // namespace

void AssetPaths::Install(Runtime& runtime) { PathsSystem::Install(runtime); }

std::filesystem::path AssetPaths::AssetsRoot() { return Folder(&State::assetsRoot, nullptr); }
void AssetPaths::SetAssetsRoot(std::filesystem::path root) { Set(&State::assetsRoot, std::move(root)); }

std::filesystem::path AssetPaths::ResourcesFolder() { return Folder(&State::resources, "Resources"); }
void AssetPaths::SetResourcesFolder(std::filesystem::path folder) { Set(&State::resources, std::move(folder)); }

std::filesystem::path AssetPaths::StreamingAssetsFolder() { return Folder(&State::streaming, "StreamingAssets"); }
void AssetPaths::SetStreamingAssetsFolder(std::filesystem::path folder) { Set(&State::streaming, std::move(folder)); }

void AssetPaths::Reset() {
  for (auto own : {&State::assetsRoot, &State::resources, &State::streaming}) Set(own, std::nullopt);
}

std::string StreamingAssets::Path() {
  // Normalizing keeps a trailing slash, so "/a/x/../b/" becomes "/a/b/" and then "/a/b"; the size
  // check leaves a lone "/" whole.
  std::string path = AssetPaths::StreamingAssetsFolder().lexically_normal().string();
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace engine
