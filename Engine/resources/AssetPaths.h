#pragma once
// Where the game's shipped content lives.
//
//   <assets root>/Resources        content loaded by resource path ("Levels/Level01")
//   <assets root>/StreamingAssets  the packaged read-only folder, read as plain files
//
// The assets root defaults to the source tree's Assets folder, so a build runs in place without
// an install step. An installed build points it elsewhere with the QUARVEL_ASSETS_DIR
// environment variable or SetAssetsRoot (the application does that from its own flags). Tests
// point the two sub-folders at temporary folders of their own.
//
// The folders are a system of the runtime. Like the runtime's other systems, a missing one does
// nothing: without it every folder is its default and a change is dropped. Safe to call from any
// thread.
#include <filesystem>
#include <string>

namespace engine {

class Runtime;

class AssetPaths {
 public:
  // Gives the runtime the default folders.
  static void Install(Runtime& runtime);

  static std::filesystem::path AssetsRoot();
  static void SetAssetsRoot(std::filesystem::path root);

  // <assets root>/Resources unless set on its own.
  static std::filesystem::path ResourcesFolder();
  static void SetResourcesFolder(std::filesystem::path folder);

  // <assets root>/StreamingAssets unless set on its own.
  static std::filesystem::path StreamingAssetsFolder();
  static void SetStreamingAssetsFolder(std::filesystem::path folder);

  // Back to the defaults.
  static void Reset();
};

// The packaged asset folder as text without a trailing separator, so that callers can append
// "/config/..." as they would to any folder path.
class StreamingAssets {
 public:
  static std::string Path();
};

}  // namespace engine
