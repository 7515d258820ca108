#pragma once
// The engine's one way to read and write files, with one error style: every failure throws
// FileError, whose text names the step and the file ("cannot open /a/b: No such file or
// directory").
//
// Writing durably: renaming a finished temporary file over the real one is atomic, but only for
// the name. Until the new data has reached the disk, a power cut after the rename can leave an
// empty or partial file under the real name. So the temporary file is flushed to the disk before
// it is renamed, and the folder after it, which makes the rename itself last.
//
// That flush is what makes a write slow (tens to hundreds of milliseconds on a busy disk), and it
// is only needed against a power cut: a file written and renamed without it already survives the
// process being killed, since the system keeps it. WriteUnsynced hands back the written file
// still open, so that its flush can run later on another thread (DiskSync) after the rename.
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace engine {

class FileError : public std::system_error {
 public:
  FileError(int error, std::string step, std::filesystem::path file);
  // "cannot read", "cannot open", ...
  const std::string& Step() const { return step_; }
  const std::filesystem::path& File() const { return file_; }
  // The step and the system's reason without the file, for messages that name the file already.
  std::string Reason() const;

 private:
  std::string step_;
  std::filesystem::path file_;
};

// A written file kept open until its data is flushed to the disk, whatever names it has by then.
// Movable; closing it without Sync leaves the data to the system's own write-back.
class WrittenFile {
 public:
  WrittenFile() = default;
  WrittenFile(int fd, std::filesystem::path file) : fd_(fd), file_(std::move(file)) {}
  ~WrittenFile();
  WrittenFile(WrittenFile&& other) noexcept;
  WrittenFile& operator=(WrittenFile&& other) noexcept;
  WrittenFile(const WrittenFile&) = delete;
  WrittenFile& operator=(const WrittenFile&) = delete;

  explicit operator bool() const { return fd_ >= 0; }
  // The name it was written under.
  const std::filesystem::path& File() const { return file_; }
  // Flushes the data to the disk and closes the file; throws FileError ("cannot flush").
  void Sync();

 private:
  int fd_ = -1;
  std::filesystem::path file_;
};

class FileIo {
 public:
  // The whole file's bytes.
  static std::string ReadAll(const std::filesystem::path& file);

  // Replaces file with text so that a crash leaves either the old or the new contents: writes
  // file + ".tmp", flushes it, renames it over file and flushes the folder. On failure the
  // temporary file is removed and file is untouched.
  static void WriteAtomically(const std::filesystem::path& file, std::string_view text);

  // The steps of WriteAtomically, for callers that keep a backup between them.
  // Creates or truncates file, writes text and flushes it to the disk before returning.
  static void WriteAndSync(const std::filesystem::path& file, std::string_view text);
  // Creates or truncates file and writes text, without flushing it: the file comes back open, for
  // a Sync once it has been renamed into place.
  static WrittenFile WriteUnsynced(const std::filesystem::path& file, std::string_view text);
  // An existing file opened for a later Sync (one written by an earlier process, whose flush
  // nobody waited for).
  static WrittenFile OpenForSync(const std::filesystem::path& file);
  // Renames from to to (replacing to), as rename(2). The error names both files.
  static void Rename(const std::filesystem::path& from, const std::filesystem::path& to);
  // Flushes a folder's entries (names created, renamed or removed) to the disk. Best effort:
  // some file systems cannot sync a folder, and by then the data itself is already safe.
  static void SyncFolder(const std::filesystem::path& folder);

  // Called after every SyncFolder, on the thread that synced, for a platform whose disk is not
  // the last step (a browser keeps files in memory until it stores them); null for none. Set it
  // before any thread writes.
  using FolderSyncedListener = void (*)(const std::filesystem::path& folder);
  static void SetFolderSyncedListener(FolderSyncedListener listener);

  // Makes `to` hold what `from` holds without touching `from` (a hard link where the file system
  // has them, else a copy flushed to the disk), replacing any older `to`. So `from` can then be
  // replaced by a rename while a copy of its old contents stays, and `from` exists throughout.
  static void LinkOrCopy(const std::filesystem::path& from, const std::filesystem::path& to);

  // The one way to set an unusable file aside for a person to look at: copies its bytes to
  // `aside`, leaving the file itself for the next write to replace. The first file kept stays: false,
  // changing nothing, when `aside` exists already or the file is missing, empty or unreadable.
  // Throws FileError when the copy cannot be written.
  static bool KeepAside(const std::filesystem::path& file, const std::filesystem::path& aside);

  // The time the calling thread has spent inside FileIo's calls since it started: what a frame
  // of the main thread waited for the disk (the frame log reads it before and after each frame).
  static std::chrono::nanoseconds ThreadTimeInCalls();
};

}  // namespace engine
