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
#include "resources/PersistentFolder.h"
#include "resources/PreferencesFile.h"

namespace engine {
namespace {

using Value = PreferenceValue;

struct Store {
  std::mutex mutex;
  std::optional<std::filesystem::path> loadedFrom;  // the folder the values came from
  PreferenceValues values;
  bool dirty = false;
  // The newest text saved and not yet written, and its file; one write job at a time takes it.
  std::optional<std::pair<std::filesystem::path, std::string>> unwritten;
  bool writeQueued = false;
  bool lastWriteFailed = false;
};

Store& Prefs() {
  static Store store;
  return store;
}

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
    std::error_code ec;
    std::filesystem::path aside = file;
    aside += ".corrupt";
    std::filesystem::copy_file(file, aside, std::filesystem::copy_options::overwrite_existing, ec);
  }
}

// DiskSync's job: writes the newest saved text, and again while saves came in meanwhile.
bool WriteUnwritten() {
  auto& s = Prefs();
  for (;;) {
    std::pair<std::filesystem::path, std::string> next;
    {
      std::lock_guard lock(s.mutex);
      if (!s.unwritten) {
        s.writeQueued = false;
        s.lastWriteFailed = false;
        return true;
      }
      next = std::move(*s.unwritten);
      s.unwritten.reset();
    }
    try {
      FileIo::WriteAtomically(next.first, next.second);
    } catch (const FileError& e) {
      Log::Error(std::string("[Preferences] save failed: ") + e.what());
      std::lock_guard lock(s.mutex);
      // Kept for the next Save, unless it holds newer values already.
      if (!s.unwritten) s.dirty = true;
      s.writeQueued = false;
      s.lastWriteFailed = true;
      return false;
    }
  }
}

}  // namespace

bool Preferences::HasKey(std::string_view key) {
  auto& s = Prefs();
  std::lock_guard lock(s.mutex);
  EnsureLoaded(s);
  return s.values.find(key) != s.values.end();
}

int Preferences::GetInt(std::string_view key, int defaultValue) {
  auto& s = Prefs();
  std::lock_guard lock(s.mutex);
  EnsureLoaded(s);
  auto it = s.values.find(key);
  if (it == s.values.end()) return defaultValue;
  const int* value = std::get_if<int>(&it->second);
  return value ? *value : defaultValue;
}

void Preferences::SetInt(std::string_view key, int value) {
  auto& s = Prefs();
  std::lock_guard lock(s.mutex);
  EnsureLoaded(s);
  auto it = s.values.find(key);
  if (it != s.values.end() && it->second == Value(value)) return;
  s.values.insert_or_assign(std::string(key), value);
  s.dirty = true;
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) {
  auto& s = Prefs();
  std::lock_guard lock(s.mutex);
  EnsureLoaded(s);
  auto it = s.values.find(key);
  if (it == s.values.end()) return std::string(defaultValue);
  const std::string* value = std::get_if<std::string>(&it->second);
  return value ? *value : std::string(defaultValue);
}

void Preferences::SetString(std::string_view key, std::string_view value) {
  auto& s = Prefs();
  std::lock_guard lock(s.mutex);
  EnsureLoaded(s);
  auto it = s.values.find(key);
  if (it != s.values.end()) {
    if (const std::string* old = std::get_if<std::string>(&it->second); old && *old == value) return;
  }
  s.values.insert_or_assign(std::string(key), std::string(value));
  s.dirty = true;
}

void Preferences::DeleteKey(std::string_view key) {
  auto& s = Prefs();
  std::lock_guard lock(s.mutex);
  EnsureLoaded(s);
  auto it = s.values.find(key);
  if (it == s.values.end()) return;
  s.values.erase(it);
  s.dirty = true;
}

void Preferences::DeleteAll() {
  auto& s = Prefs();
  std::lock_guard lock(s.mutex);
  EnsureLoaded(s);
  if (s.values.empty()) return;
  s.values.clear();
  s.dirty = true;
}

bool Preferences::Save() {
  auto& s = Prefs();
  std::unique_lock lock(s.mutex);
  EnsureLoaded(s);
  if (!s.dirty) return true;
  if (!s.loadedFrom || s.loadedFrom->empty()) {
    Log::Error("[Preferences] cannot save: no persistent folder");
    return false;
  }
  s.unwritten.emplace(*s.loadedFrom / std::string(FileName), WritePreferences(s.values));
  s.dirty = false;
  if (std::exchange(s.writeQueued, true)) return true;  // the queued job writes this text too
  lock.unlock();                                        // an inline job takes the lock itself
  DiskSync::Queue(WriteUnwritten);
  if (DiskSync::Started()) return true;
  lock.lock();
  return !s.lastWriteFailed;
}

void Preferences::Reset() {
  auto& s = Prefs();
  // A write still queued belongs to the store being dropped.
  DiskSync::WatchQueued()->Wait(std::chrono::seconds(10));
  std::lock_guard lock(s.mutex);
  s.loadedFrom.reset();
  s.values.clear();
  s.dirty = false;
}

}  // namespace engine
