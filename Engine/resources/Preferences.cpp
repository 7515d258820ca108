#include "resources/Preferences.h"

#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <variant>

#include "core/DiskSync.h"
#include "core/FileIo.h"
#include "core/Log.h"
#include "core/StateSystem.h"
#include "resources/PersistentFolder.h"
#include "resources/PreferencesFile.h"

namespace engine {
namespace {

using Value = PreferenceValue;

struct Store {
  std::mutex mutex;
  // Has three states: unset means nothing was loaded yet, an empty path means no folder was
  // available, and anything else is the folder that values belongs to.
  std::optional<std::filesystem::path> loadedFrom;  // the folder the values came from
  PreferenceValues values;
  bool dirty = false;
};

// Makes sure the store holds the file of the current persistent folder.
void EnsureLoaded(Store& s) {
  std::filesystem::path folder;
  try {
    folder = PersistentFolder::Path();
  } catch (const std::exception& e) {
    if (!s.loadedFrom) {
      Log::Error(std::string("[Preferences] persistent folder unavailable: ") + e.what());
      s.loadedFrom = std::filesystem::path();
    }
    return;
  }
  if (s.loadedFrom && *s.loadedFrom == folder) return;
  s.loadedFrom = folder;
  s.values.clear();
  s.dirty = false;
  const std::filesystem::path file = folder / std::string(Preferences::FileName);
  std::string text;
  try {
    text = FileIo::ReadAll(file);
  } catch (const FileError& e) {
    if (e.code() == std::errc::no_such_file_or_directory) return;  // no preferences yet
    Log::Warning(std::string("[Preferences] ") + e.what() + "; starting with empty preferences");
    return;
  }
  try {
    s.values = ReadPreferences(text);
  } catch (const std::exception& e) {
    s.values.clear();
    Log::Warning("[Preferences] " + file.string() + " is corrupt (" + e.what() + "); starting with empty preferences");
    std::filesystem::path aside = file;
    aside += ".corrupt";
    try {
      FileIo::KeepAside(file, aside);
    } catch (const FileError& keep) {
      Log::Warning(std::string("[Preferences] ") + keep.what() + "; the corrupt file was not kept aside");
    }
  }
}

using StoreSystem = StateSystem<Store>;

// The file's writes, run by DiskSync (off the main thread once its worker runs). Kept apart from
// the stores, which runtimes own: a write still queued may outlive the store it came from.
struct Writes {
  std::mutex mutex;
  // The newest text saved and not yet written, and its file; one write job at a time takes it.
  std::optional<std::pair<std::filesystem::path, std::string>> unwritten;
  bool queued = false;
  bool lastFailed = false;  // the next Save writes again, changed or not
};

Writes& W() {
  static Writes writes;
  return writes;
}

// DiskSync's job: writes the newest saved text, and again while saves came in meanwhile.
bool WriteUnwritten() {
  Writes& w = W();
  for (;;) {
    std::pair<std::filesystem::path, std::string> next;
    {
      std::lock_guard lock(w.mutex);
      if (!w.unwritten) {
        w.queued = false;
        w.lastFailed = false;
        return true;
      }
      next = std::move(*w.unwritten);
      w.unwritten.reset();
    }
    try {
      FileIo::WriteAtomically(next.first, next.second);
    } catch (const FileError& e) {
      Log::Error(std::string("[Preferences] save failed: ") + e.what());
      std::lock_guard lock(w.mutex);
      w.queued = false;
      w.lastFailed = !w.unwritten;  // a newer text queued meanwhile is written by the next job
      if (w.unwritten) continue;
      return false;
    }
  }
}

bool LastWriteFailed() {
  std::lock_guard lock(W().mutex);
  return W().lastFailed;
}

// Queues text for file; without DiskSync's worker it is written before this returns, and the
// result says whether it was.
bool QueueWrite(std::filesystem::path file, std::string text) {
  Writes& w = W();
  {
    std::lock_guard lock(w.mutex);
    w.unwritten.emplace(std::move(file), std::move(text));
    if (std::exchange(w.queued, true)) return true;  // the queued job writes this text too
  }
  DiskSync::Queue(WriteUnwritten);
  return DiskSync::Started() || !LastWriteFailed();
}

// Runs `use` on the current runtime's store, locked and loaded. Without a store, a change is
// dropped and a query gets `missing`.
template <class Use>
void Change(Use use) {
  if (Store* s = StoreSystem::Live()) {
    std::lock_guard lock(s->mutex);
    EnsureLoaded(*s);
    use(*s);
  }
}

template <class Result, class Use>
Result Query(Result missing, Use use) {
  Store* s = StoreSystem::Live();
  if (!s) return missing;
  std::lock_guard lock(s->mutex);
  EnsureLoaded(*s);
  return use(*s);
}

}  // namespace

void Preferences::Install(Runtime& runtime) { StoreSystem::Install(runtime); }

bool Preferences::HasKey(std::string_view key) {
  return Query(false, [&](Store& s) { return s.values.find(key) != s.values.end(); });
}

int Preferences::GetInt(std::string_view key, int defaultValue) {
  return Query(defaultValue, [&](Store& s) {
    auto it = s.values.find(key);
    if (it == s.values.end()) return defaultValue;
    const int* value = std::get_if<int>(&it->second);
    return value ? *value : defaultValue;
  });
}

void Preferences::SetInt(std::string_view key, int value) {
  Change([&](Store& s) {
    auto it = s.values.find(key);
    if (it != s.values.end() && it->second == Value(value)) return;
    s.values.insert_or_assign(std::string(key), value);
    s.dirty = true;
  });
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) {
  return Query(std::string(defaultValue), [&](Store& s) {
    auto it = s.values.find(key);
    if (it == s.values.end()) return std::string(defaultValue);
    const std::string* value = std::get_if<std::string>(&it->second);
    return value ? *value : std::string(defaultValue);
  });
}

void Preferences::SetString(std::string_view key, std::string_view value) {
  Change([&](Store& s) {
    auto it = s.values.find(key);
    if (it != s.values.end()) {
      if (const std::string* old = std::get_if<std::string>(&it->second); old && *old == value) return;
    }
    s.values.insert_or_assign(std::string(key), std::string(value));
    s.dirty = true;
  });
}

void Preferences::DeleteKey(std::string_view key) {
  Change([&](Store& s) {
    auto it = s.values.find(key);
    if (it == s.values.end()) return;
    s.values.erase(it);
    s.dirty = true;
  });
}

void Preferences::DeleteAll() {
  Change([](Store& s) {
    if (s.values.empty()) return;
    s.values.clear();
    s.dirty = true;
  });
}

bool Preferences::Save() {
  if (!StoreSystem::Live()) {
    // Nothing can be kept without a store: saying so beats reporting a save that never happened.
    Log::Error("[Preferences] cannot save: this runtime has no preference store");
    return false;
  }
  std::optional<std::pair<std::filesystem::path, std::string>> write;
  const bool ok = Query(false, [&write](Store& s) {
    if (!s.dirty && !LastWriteFailed()) return true;
    if (!s.loadedFrom || s.loadedFrom->empty()) {
      Log::Error("[Preferences] cannot save: no persistent folder");
      return false;
    }
    write.emplace(*s.loadedFrom / std::string(FileName), WritePreferences(s.values));
    s.dirty = false;
    return true;
  });
  if (!ok || !write) return ok;
  return QueueWrite(std::move(write->first), std::move(write->second));
}

void Preferences::Reset() {
  // A write still queued belongs to the store being dropped.
  DiskSync::WatchQueued()->Wait(std::chrono::seconds(10));
  if (Store* s = StoreSystem::Live()) {
    std::lock_guard lock(s->mutex);
    s->loadedFrom.reset();
    s->values.clear();
    s->dirty = false;
  }
}

}  // namespace engine
