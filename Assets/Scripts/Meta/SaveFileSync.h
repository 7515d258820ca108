#pragma once
// Puts each new save file in place at once and has DiskSync flush it to the disk afterwards,
// keeping the backup a file that is already on the disk.
//
// One save, on the main thread: the new text is in the temporary file (written, not flushed);
// when the main file is known to be on the disk, the backup becomes a second name of it; the
// temporary file is renamed over the main file; the flush is queued. The rename alone makes the
// save survive a kill. A power cut before the flush can leave the main file empty or cut short,
// and Load then falls back to the backup, which is why the backup only ever names a flushed file:
// while a flush is outstanding, further saves leave the backup alone. So a power cut loses at
// most saves that nobody outside has been told about, since what is acknowledged first waits
// (SaveManager::WhenDurable) for the flush of the save that holds it.
//
// The flush job syncs the newest file put in place, then the folder. The main file is then on
// the disk, unless a newer save replaced it meanwhile: then the job goes on with that one. So
// saves in flight share one flush, and a job reports the file kept only when the main file is.
#include <filesystem>
#include <functional>
#include <string_view>

#include "core/FileIo.h"

namespace quarvel {

class SaveFileSync {
 public:
  // The DiskSync key of the save file's flushes.
  static constexpr std::string_view Key = "save";

  // Main thread. Renames written over main and queues its flush; keepBackup (which keeps the
  // old main file as the backup) runs first, only when the main file is on the disk. Throws
  // FileError when keepBackup or the rename fails, changing nothing of the flush state.
  static void Replace(engine::WrittenFile written, const std::filesystem::path& main,
                      const std::filesystem::path& backup, const std::filesystem::path& folder,
                      const std::function<void()>& keepBackup);
  // The main file a record was loaded from: flushed too, since the process that wrote it may have
  // died before its flush, and from then on kept as the backup at the next save.
  static void AdoptLoaded(engine::WrittenFile main, const std::filesystem::path& backup,
                          const std::filesystem::path& folder);

  // Waits for queued flushes and forgets the main file (test fixtures, with SaveManager::Reset).
  static void Reset();
};

}  // namespace quarvel
