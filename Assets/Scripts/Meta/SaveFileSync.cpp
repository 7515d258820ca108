#include "Meta/SaveFileSync.h"

#include <mutex>
#include <string>
#include <utility>

#include "core/DiskSync.h"
#include "core/Log.h"

namespace quarvel {

namespace {

// Shared by the main thread and the flush job on DiskSync's worker.
struct State {
  std::mutex mutex;
  engine::WrittenFile newest;  // put in place and not yet being flushed
  std::filesystem::path folder;
  bool mainOnDisk = false;  // the main file is flushed, and so is its name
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
    {
      std::lock_guard lock(s.mutex);
      if (!s.newest) return s.mainOnDisk;  // an earlier job flushed this save's file
      file = std::move(s.newest);
      folder = s.folder;
    }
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
      return true;
    }
  }
}

// Makes file the newest one to flush and queues the job that flushes it; unlocks lock first,
// since an inline job takes it itself.
void HandOver(std::unique_lock<std::mutex>& lock, engine::WrittenFile file, const std::filesystem::path& folder) {
  S().newest = std::move(file);
  S().folder = folder;
  S().mainOnDisk = false;
  lock.unlock();
  engine::DiskSync::Queue(FlushNewest, std::string(SaveFileSync::Key));
}

}  // namespace

void SaveFileSync::Replace(engine::WrittenFile written, const std::filesystem::path& main,
                           const std::filesystem::path& folder, const std::function<void()>& keepBackup) {
  // Held across the rename, so that the job never sees the main file as flushed while a newer
  // one is already under its name; both are quick calls on names, never a flush.
  std::unique_lock lock(S().mutex);
  if (S().mainOnDisk) keepBackup();
  engine::FileIo::Rename(written.File(), main);
  HandOver(lock, std::move(written), folder);
}

void SaveFileSync::AdoptLoaded(engine::WrittenFile main, const std::filesystem::path& folder) {
  std::unique_lock lock(S().mutex);
  HandOver(lock, std::move(main), folder);
}

void SaveFileSync::Reset() {
  engine::DiskSync::Flush();
  std::lock_guard lock(S().mutex);
  S().newest = engine::WrittenFile();
  S().mainOnDisk = false;
}

}  // namespace quarvel
