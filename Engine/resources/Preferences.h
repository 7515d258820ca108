#pragma once
// The key-value preference store: ints and strings by key, kept in one JSON file
// ("preferences.json") in the persistent data folder.
//
// The file is read on first use, and read again if the persistent folder changes. Changes stay
// in memory until Save, which has DiskSync replace the file atomically (temporary file, fsync,
// rename, off the main thread once DiskSync's worker runs), so a crash leaves either the old file
// or the new one. Saves made while a write is queued are written together, the newest text. A
// file that cannot be parsed gives an empty store with a warning; it is kept beside the new file
// as "preferences.json.corrupt" rather than silently overwritten. A key holds one value: setting
// an int replaces a string of the same key. Safe to call from any thread.
//
// The store is a system of the runtime. Like the runtime's other systems, a missing one does
// nothing: without it no key is found, every read gives its default, changes are dropped and Save
// fails (with an error in the log), since nothing could be kept.
#include <string>
#include <string_view>

namespace engine {

class Runtime;

class Preferences {
 public:
  static constexpr std::string_view FileName = "preferences.json";

  // Gives the runtime a store that reads the file on first use.
  static void Install(Runtime& runtime);

  static bool HasKey(std::string_view key);
  // defaultValue when the key is missing or holds a string.
  static int GetInt(std::string_view key, int defaultValue = 0);
  static void SetInt(std::string_view key, int value);
  // defaultValue when the key is missing or holds an int.
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  static void SetString(std::string_view key, std::string_view value);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();

  // Writes the store if anything changed since it was read or saved, or if the last write
  // failed. False (and an error in the log) without a store or a persistent folder. A write that
  // fails logs an error, and the next Save writes again; without DiskSync's worker that is known
  // before Save returns, and Save returns false.
  static bool Save();

  // Drops the in-memory store, unsaved changes included; the next call reads the file again (as
  // a restart would).
  static void Reset();
};

}  // namespace engine
