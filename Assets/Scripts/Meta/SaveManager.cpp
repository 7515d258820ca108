#include "Meta/SaveManager.h"

#include <algorithm>
#include <exception>
#include <system_error>

#include "Meta/SaveFileSync.h"
#include "core/DiskSync.h"
#include "core/FileIo.h"
#include "core/Log.h"
#include "core/WallClock.h"
#include "resources/PersistentFolder.h"
#include "resources/RecordSerializer.h"

namespace quarvel {

namespace {

struct State {
  std::unique_ptr<SaveData> data;
  engine::Event<const std::string&> saved;
  engine::Event<> replaced;
  bool warnedAboutBackup = false;
};

// Built on the first call, so code running during static initialisation elsewhere can use it
// whatever the order.
State& S() {
  static State state;
  return state;
}

}  // namespace

SaveData* SaveManager::Data() { return S().data.get(); }
engine::EventSink<const std::string&> SaveManager::Saved() { return S().saved; }
engine::EventSink<> SaveManager::Replaced() { return S().replaced; }

std::filesystem::path SaveManager::PathMain() { return engine::PersistentFolder::Location() / FileName; }
// += adds to the file name itself, giving "quarvel_save.json.tmp" in the same folder; / would make
// a child path instead.
std::filesystem::path SaveManager::PathTemp() { return PathMain() += ".tmp"; }
std::filesystem::path SaveManager::PathBackup() { return PathMain() += ".bak"; }
std::filesystem::path SaveManager::PathCorrupt() { return PathMain() += ".corrupt"; }

void SaveManager::Reset() {
  SaveFileSync::Reset();
  S().data.reset();
  S().saved.Clear();
  S().replaced.Clear();
  S().warnedAboutBackup = false;
}

void SaveManager::Load() {
  std::optional<SaveData> loaded = TryRead(PathMain());
  if (loaded) {
    try {
      SaveFileSync::AdoptLoaded(engine::FileIo::OpenForSync(PathMain()), PathBackup(),
                                engine::PersistentFolder::Path());
    } catch (const engine::FileError& e) {
      // Only the next save's flush then makes it a backup; the record itself is loaded.
      engine::Log::Warning("[Save] cannot flush the loaded " + PathMain().string() + ": " + e.Reason());
    }
  }
  if (!loaded) loaded = TryRead(PathBackup());
  if (!loaded) KeepUnreadableAside();
  S().data = std::make_unique<SaveData>(loaded ? std::move(*loaded) : SaveData());
  Migrate(*S().data);
  S().replaced.Raise();
}

std::optional<SaveData> SaveManager::TryRead(const std::filesystem::path& path) {
  std::error_code error;
  // A file that cannot even be looked at is unreadable, not missing: reading reports why.
  if (!std::filesystem::exists(path, error) && !error) return std::nullopt;
  std::string text;
  try {
    text = engine::FileIo::ReadAll(path);
  } catch (const engine::FileError& e) {
    engine::Log::Warning("[Save] read failed " + path.string() + ": " + e.Reason());
    return std::nullopt;
  }
  return FromJson(text);
}

void SaveManager::KeepUnreadableAside() {
  std::error_code error;
  if (std::filesystem::exists(PathCorrupt(), error) || error) return;  // the first one kept stays
  for (const std::filesystem::path& path : {PathMain(), PathBackup()}) {
    try {
      if (!engine::FileIo::KeepAside(path, PathCorrupt())) continue;
      engine::Log::Warning("[Save] kept the unreadable " + path.string() + " as " + PathCorrupt().string());
    } catch (const engine::FileError& e) {
      engine::Log::Warning(std::string("[Save] cannot keep the unreadable save file: ") + e.what());
    }
    return;
  }
}

std::optional<SaveData> SaveManager::FromJson(std::string_view json) {
  // An empty file counts as no record, which lets Load go on to the backup.
  if (json.empty()) return std::nullopt;
  SaveData data;
  try {
    engine::RecordSerializer::FromJsonInto(json, data);
  } catch (const engine::RecordFormatError& e) {
    engine::Log::Warning(std::string("[Save] parse failed: ") + e.what());
    return std::nullopt;
  }
  Migrate(data);
  return data;
}

void SaveManager::Migrate(SaveData& data) {
  // Lists absent from the file already read as empty lists, so there is no missing list to
  // repair here.
  if (data.unlockedLevels <= 0) data.unlockedLevels = 1;
  if (data.coins < 0) data.coins = 0;
  if (data.magnets < 0) data.magnets = 0;
  if (data.undos < 0) data.undos = 0;
  if (data.shuffles < 0) data.shuffles = 0;
  data.version = SaveData::CurrentVersion;
}

// Needs a current record; Save checks for one before calling.
void SaveManager::TrimTransactions() {
  auto& keys = S().data->grantedTransactions;
  if (keys.size() > MaxTransactionKeys) {
    // New keys are appended, so the oldest are at the front: with 503 keys the first 3 go and 500
    // stay.
    keys.erase(keys.begin(), keys.end() - static_cast<std::ptrdiff_t>(MaxTransactionKeys));
  }
}

std::string SaveManager::ToJson() { return S().data ? ToJson(*S().data) : std::string(); }

std::string SaveManager::ToJson(const SaveData& data) { return engine::RecordSerializer::ToJson(data); }

void SaveManager::WriteFiles(const std::string& json) {
  const std::filesystem::path folder = engine::PersistentFolder::Path();
  const std::filesystem::path main = PathMain();
  // The main file is never moved away: the backup becomes a second name (or a copy) of the old
  // main file, then one rename puts the new text in its place. So the main file holds a complete
  // record at every moment, the old or the new one, and a kill never leaves the newest record
  // only in the temporary file, which Load does not read. SaveFileSync orders this against the
  // flushes that follow.
  engine::WrittenFile written = engine::FileIo::WriteUnsynced(PathTemp(), json);
  SaveFileSync::Replace(std::move(written), main, PathBackup(), folder, [&main] {
    std::error_code error;
    if (std::filesystem::exists(main, error)) {
      // Without a usable backup path the rename still replaces the main file atomically.
      if (BackupIsUsable()) engine::FileIo::LinkOrCopy(main, PathBackup());
    } else if (error) {
      throw engine::FileError(error.value(), "cannot look at", main);
    }
  });
}

void SaveManager::WhenDurable(std::function<void(bool durable)> done) {
  engine::DiskSync::WhenQueuedDone(std::move(done));
}

bool SaveManager::BackupIsUsable() {
  // A missing backup or a failed look does not give the directory type, so both count as usable; a
  // rename that then fails makes the whole save fail.
  std::error_code error;
  // rename(2) replaces anything but a folder (a link is replaced, not followed).
  if (std::filesystem::symlink_status(PathBackup(), error).type() != std::filesystem::file_type::directory) return true;
  if (!S().warnedAboutBackup) {
    S().warnedAboutBackup = true;
    engine::Log::Warning("[Save] " + PathBackup().string() + " is not a file; saving without a backup");
  }
  return false;
}

bool SaveManager::Save(std::string_view reason) {
  if (!S().data) return false;
  S().data->updatedAtUnixMs = engine::WallClock::NowUnixMs();
  TrimTransactions();
  try {
    WriteFiles(ToJson(*S().data));
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("[Save] write failed: ") + e.what());
    return false;
  }
  S().saved.Raise(std::string(reason));
  return true;
}

void SaveManager::ReplaceAll(SaveData data, std::string_view reason) {
  Migrate(data);
  // Destroys the previous record, so pointers and references taken from Data() earlier dangle from
  // here on.
  S().data = std::make_unique<SaveData>(std::move(data));
  // Saved handlers run in here, before Replaced is raised, and already see the new record. If the
  // write fails, the new record still stays current in memory.
  Save(reason);
  S().replaced.Raise();
}

void SaveManager::ResetLocal() {
  SaveData fresh;
  if (S().data) {
    // The lists can be moved out because ReplaceAll discards the old record right after.
    // Everything else, granted keys included, starts from the defaults.
    fresh.pendingPurchases = std::move(S().data->pendingPurchases);
    fresh.pendingRedeems = std::move(S().data->pendingRedeems);
  }
  ReplaceAll(std::move(fresh), "logout_reset");
}

// Compares whole keys byte for byte, scanning the list from oldest to newest.
bool SaveManager::IsTransactionGranted(std::string_view key) {
  if (key.empty() || !S().data) return false;
  const auto& keys = S().data->grantedTransactions;
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

void SaveManager::MarkTransactionGranted(std::string_view key) {
  // A repeated key would use up one of the places TrimTransactions keeps. The list may pass the
  // limit here, and the next Save cuts it back.
  if (key.empty() || !S().data || IsTransactionGranted(key)) return;
  S().data->grantedTransactions.emplace_back(key);
}

}  // namespace quarvel
