/*
 * Resolves the content folders from three optional overrides held in one process-wide state under
 * one mutex. Getters work out their answer at each call, so a new root also moves a sub-folder
 * that has no override of its own. They return copies, so callers hold no reference into the state
 * after the lock is released.
 */
#include "resources/AssetPaths.h"

#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>

namespace engine {
namespace {

struct State {
  std::mutex mutex;
  std::optional<std::filesystem::path> assetsRoot;
  std::optional<std::filesystem::path> resources;
  std::optional<std::filesystem::path> streaming;
};

State& Paths() {
  static State state;
  return state;
}

std::filesystem::path DefaultAssetsRoot() {
  // An empty variable counts as unset.
  if (const char* env = std::getenv("QUARVEL_ASSETS_DIR"); env && *env) return std::filesystem::path(env);
  return std::filesystem::path(QUARVEL_SOURCE_DIR) / "Assets";
}

// The caller must already hold s.mutex. Calling AssetsRoot() from the other getters instead would
// lock the non-recursive mutex twice.
std::filesystem::path RootLocked(State& s) { return s.assetsRoot ? *s.assetsRoot : DefaultAssetsRoot(); }

}  // namespace

std::filesystem::path AssetPaths::AssetsRoot() {
  auto& s = Paths();
  std::lock_guard lock(s.mutex);
  return RootLocked(s);
}

void AssetPaths::SetAssetsRoot(std::filesystem::path root) {
  auto& s = Paths();
  std::lock_guard lock(s.mutex);
  s.assetsRoot = std::move(root);
}

std::filesystem::path AssetPaths::ResourcesFolder() {
  auto& s = Paths();
  std::lock_guard lock(s.mutex);
  return s.resources ? *s.resources : RootLocked(s) / "Resources";
}

void AssetPaths::SetResourcesFolder(std::filesystem::path folder) {
  auto& s = Paths();
  std::lock_guard lock(s.mutex);
  s.resources = std::move(folder);
}

std::filesystem::path AssetPaths::StreamingAssetsFolder() {
  auto& s = Paths();
  std::lock_guard lock(s.mutex);
  return s.streaming ? *s.streaming : RootLocked(s) / "StreamingAssets";
}

void AssetPaths::SetStreamingAssetsFolder(std::filesystem::path folder) {
  auto& s = Paths();
  std::lock_guard lock(s.mutex);
  s.streaming = std::move(folder);
}

void AssetPaths::Reset() {
  auto& s = Paths();
  std::lock_guard lock(s.mutex);
  s.assetsRoot.reset();
  s.resources.reset();
  s.streaming.reset();
}

std::string StreamingAssets::Path() {
  // Normalising turns "a/b/../c//" into "a/c/", and the loop then leaves "a/c". The size check
  // keeps a bare "/" from becoming empty.
  std::string path = AssetPaths::StreamingAssetsFolder().lexically_normal().string();
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace engine
