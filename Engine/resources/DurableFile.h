#pragma once
// Writing files so that a crash or a power cut leaves either the old or the new contents.
//
// Renaming a finished temporary file over the real one is atomic, but only for the name: until
// the new data has reached the disk, a power cut after the rename can leave an empty or partial
// file under the real name. So the temporary file is flushed to the disk before it is renamed,
// and the folder after it, which makes the rename itself last.
#include <filesystem>
#include <string_view>

namespace engine {

class DurableFile {
 public:
  // Creates or truncates file, writes text and flushes it to the disk (fsync) before returning.
  // Throws std::system_error naming the file and the step when any step fails.
  static void WriteAndSync(const std::filesystem::path& file, std::string_view text);

  // Renames from to to (replacing to), as rename(2). Throws std::system_error on failure.
  static void Rename(const std::filesystem::path& from, const std::filesystem::path& to);

  // Flushes a folder's entries (names created, renamed or removed) to the disk. Best effort:
  // some file systems cannot sync a folder, and by then the data itself is already safe.
  static void SyncFolder(const std::filesystem::path& folder);
};

}  // namespace engine
