#include "Meta/SaveFileSync.h"

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/DiskSync.h"
#include "core/Log.h"

namespace quarvel {

namespace {

// Shared by the main thread and the flush job on DiskSync's worker.
struct State {
  std::mutex mutex;
  engine::WrittenFile newest;  // put in place and not yet being flushed
  std::filesystem::path folder;
  std::filesystem::path backup;
  bool mainOnDisk = false;  // the main file is flushed, and so is its name
  // Freeing a file's blocks when its last name goes can wait on the file system's journal for
  // milliseconds while other flushes commit. So a file whose name a save drops is held open until
  // the worker closes it, and the name goes cheaply: the current backup (dropped by the next
  // backup link), and the files replaced while still unflushed.
  engine::WrittenFile heldBackup;
  std::vector<engine::WrittenFile> dropped;
};

State& S() {
  static State state;
  return state;
}

bool FlushNewest() {
  State& s = S();
  for (;;) {
    engine::WrittenFile file;
    std::filesystem::path folder;
    std::vector<engine::WrittenFile> dropped;
    {
      std::lock_guard lock(s.mutex);
      dropped.swap(s.dropped);
      if (!s.newest) return s.mainOnDisk;  // an earlier job flushed this save's file
      file = std::move(s.newest);
      folder = s.folder;
    }
    dropped.clear();
    try {
      file.Sync();
    } catch (const engine::FileError& e) {
      engine::Log::Error(std::string("[Save] flush failed: ") + e.what());
      return false;
    }
    engine::FileIo::SyncFolder(folder);
    std::lock_guard lock(s.mutex);
    if (!s.newest) {
      s.mainOnDisk = true;
      // The next save links the main file as the backup, dropping this one.
      try {
        s.heldBackup = engine::FileIo::OpenForSync(s.backup);
      } catch (const engine::FileError&) {
        s.heldBackup = engine::WrittenFile();  // no backup yet
      }
      return true;
    }
  }
}

// Makes file the newest one to flush and queues the job that flushes it; unlocks lock first,
// since an inline job takes it itself.
void HandOver(std::unique_lock<std::mutex>& lock, engine::WrittenFile file, const std::filesystem::path& backup,
              const std::filesystem::path& folder) {
  State& s = S();
  if (s.newest) s.dropped.push_back(std::move(s.newest));
  s.newest = std::move(file);
  s.backup = backup;
  s.folder = folder;
  s.mainOnDisk = false;
  lock.unlock();
  engine::DiskSync::Queue(FlushNewest, std::string(SaveFileSync::Key));
}

}  // namespace

void SaveFileSync::Replace(engine::WrittenFile written, const std::filesystem::path& main,
                           const std::filesystem::path& backup, const std::filesystem::path& folder,
                           const std::function<void()>& keepBackup) {
  // Held across the rename, so that the job never sees the main file as flushed while a newer
  // one is already under its name; these are quick calls on names, never a flush.
  std::unique_lock lock(S().mutex);
  if (S().mainOnDisk) {
    keepBackup();
    if (S().heldBackup) S().dropped.push_back(std::move(S().heldBackup));
  }
  engine::FileIo::Rename(written.File(), main);
  HandOver(lock, std::move(written), backup, folder);
}

void SaveFileSync::AdoptLoaded(engine::WrittenFile main, const std::filesystem::path& backup,
                               const std::filesystem::path& folder) {
  std::unique_lock lock(S().mutex);
  HandOver(lock, std::move(main), backup, folder);
}

void SaveFileSync::Reset() {
  engine::DiskSync::Flush();
  std::lock_guard lock(S().mutex);
  S().newest = engine::WrittenFile();
  S().heldBackup = engine::WrittenFile();
  S().dropped.clear();
  S().mainOnDisk = false;
}

}  // namespace quarvel
