#pragma once
// The persistent data folder: where the save file, the catalog cache and the preferences live.
//
// By default it is $XDG_DATA_HOME/<name>, or ~/.local/share/<name> when XDG_DATA_HOME is unset
// or not absolute (as the XDG base directory rules say), where the program gives the name. The app overrides it with
// --data-dir and tests with a temporary folder. The folder is created the first time Path() is asked for, so merely
// choosing it never touches the disk.
#include <filesystem>
#include <string>

namespace engine {

class PersistentFolder {
 public:
  // The folder, created (with its parents) if it does not exist yet. Throws
  // std::filesystem::filesystem_error when it cannot be created.
  static std::filesystem::path Path();

  // The folder Path() would give, without creating it.
  static std::filesystem::path Location();

  // Uses folder from now on instead of the default.
  static void Override(std::filesystem::path folder);
  // Back to the default folder (test fixtures).
  static void Reset();

  // The default folder for the current environment, without creating it. Needs the name.
  static std::filesystem::path DefaultPath();
  // The default folder's name under the data home ("quarvel"); the program sets it once.
  static void SetDefaultName(std::string name);
};

}  // namespace engine
