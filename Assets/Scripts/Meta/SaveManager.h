#pragma once
// Owns the save record for the life of the process and keeps it in the save file.
//
// Files, all in the persistent data folder: the main file "quarvel_save.json", its ".tmp"
// companion (the next main file while it is written) and its ".bak" companion (the main file
// before the last successful save). Loading tries the main file, then the backup, then starts a
// new record; the temporary file is never read. When neither file can be read, the unreadable
// text is copied aside once as ".corrupt" (never over an earlier one), since the saves that follow
// replace both files. A backup path taken by something that is not a file (a folder) is left
// alone: saves then replace the main file without keeping a backup, with one warning.
//
// A save that returned true is in the main file and survives the process being killed at once;
// its flush to the disk, which makes it survive a power cut too, runs afterwards off the main
// thread (SaveFileSync). Whatever tells the outside world that a save's contents are kept waits
// for that flush with WhenDurable.
//
// Main thread only. Saved and Replaced handlers run synchronously inside Save, Load and
// ReplaceAll.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Meta/SaveData.h"
#include "core/Event.h"

namespace quarvel {

class SaveManager {
 public:
  static constexpr std::string_view FileName = "quarvel_save.json";
  static constexpr std::size_t MaxTransactionKeys = 500;

  // The current record; null until Load has run. ReplaceAll swaps it for another, so holders
  // read Data() afresh (Replaced tells them) instead of keeping the pointer.
  static SaveData* Data();

  // Main file, else backup, else a new record; migrates it, makes it current, raises Replaced.
  // Writes nothing but the ".corrupt" copy of a file that exists and cannot be read.
  static void Load();

  // Stamps the time, keeps the newest MaxTransactionKeys keys and writes the record. True and
  // Saved(reason) when the file was written; false (logged) when it was not, or before Load.
  static bool Save(std::string_view reason);

  // done(true) once every save that returned true so far is flushed to the disk; done(false) when
  // a flush failed, so that nothing is acknowledged on it. At once when no flush is outstanding,
  // else from a later frame (DiskSync).
  static void WhenDurable(std::function<void(bool durable)> done);

  // Migrates data, makes it current, saves with reason (whatever the result), raises Replaced.
  static void ReplaceAll(SaveData data, std::string_view reason);

  // A new record that keeps the pending purchases and redeems; ReplaceAll with "logout_reset".
  static void ResetLocal();

  // The current record in the file format; empty text before Load.
  static std::string ToJson();
  static std::string ToJson(const SaveData& data);
  // Parses and migrates; none for empty or unreadable text (the latter logged).
  static std::optional<SaveData> FromJson(std::string_view json);

  static bool IsTransactionGranted(std::string_view key);
  // Appends key once; does not save: callers mark it in the change that grants its reward.
  static void MarkTransactionGranted(std::string_view key);

  // After every successful write, with the reason tag.
  static engine::EventSink<const std::string&> Saved();
  // After Load and after ReplaceAll.
  static engine::EventSink<> Replaced();

  static std::filesystem::path PathMain();
  static std::filesystem::path PathTemp();
  static std::filesystem::path PathBackup();
  static std::filesystem::path PathCorrupt();

  // Back to the state of a fresh process (test fixtures): no record, no handlers.
  static void Reset();

 private:
  static std::optional<SaveData> TryRead(const std::filesystem::path& path);
  static void KeepUnreadableAside();
  static bool BackupIsUsable();
  static void Migrate(SaveData& data);
  static void TrimTransactions();
  static void WriteFiles(const std::string& json);
};

}  // namespace quarvel
