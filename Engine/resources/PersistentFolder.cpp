#include "resources/PersistentFolder.h"

#include <cstdlib>
#include <mutex>
#include <optional>

#include "core/Assert.h"

namespace engine {

namespace {

// The data folder is the process's: named and locked before any runtime exists (one process per
// folder), and read by saves off the main thread.
std::mutex& FolderMutex() {
  static std::mutex mutex;
  return mutex;
}

std::optional<std::filesystem::path>& Chosen() {
  static std::optional<std::filesystem::path> folder;
  return folder;
}

std::string& DefaultName() {
  static std::string name;
  return name;
}

std::filesystem::path FromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  // Unset, empty and relative values all come back as an empty path, which callers read as "not
  // given": a value of "data" is ignored.
  if (value == nullptr || *value == '\0') return {};
  std::filesystem::path path(value);
  return path.is_absolute() ? path : std::filesystem::path();
}

}  // namespace

std::filesystem::path PersistentFolder::DefaultPath() {
  std::filesystem::path base = FromEnvironment("XDG_DATA_HOME");
  if (base.empty()) {
    const std::filesystem::path home = FromEnvironment("HOME");
    // Without a home there is nowhere sensible to keep data; the working folder is the one
    // place the user can still find it.
    base = home.empty() ? std::filesystem::current_path() : home / ".local" / "share";
  }
  std::lock_guard lock(FolderMutex());
  ENGINE_ASSERT(!DefaultName().empty(), "the program names its data folder before the default is used");
  return base / DefaultName();
}

void PersistentFolder::SetDefaultName(std::string name) {
  std::lock_guard lock(FolderMutex());
  DefaultName() = std::move(name);
}

std::filesystem::path PersistentFolder::Location() {
  {
    std::lock_guard lock(FolderMutex());
    // The lock's scope ends before DefaultPath is called, because that method takes the same
    // non-recursive mutex and would deadlock.
    if (Chosen()) return *Chosen();
  }
  return DefaultPath();
}

std::filesystem::path PersistentFolder::Path() {
  std::filesystem::path folder = Location();
  // Does nothing when the folder already exists. The lock is not held here, so disk access doesn't
  // block other callers.
  std::filesystem::create_directories(folder);
  return folder;
}

void PersistentFolder::Override(std::filesystem::path folder) {
  ENGINE_ASSERT(!folder.empty(), "persistent folder: empty path");
  std::lock_guard lock(FolderMutex());
  Chosen() = std::filesystem::absolute(folder);
}

void PersistentFolder::Reset() {
  std::lock_guard lock(FolderMutex());
  // Drops only the override; the default name stays set.
  Chosen().reset();
}

}  // namespace engine
