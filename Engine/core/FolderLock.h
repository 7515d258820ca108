#pragma once
// An exclusive lock on a folder, so that two processes never write into the same one.
//
// The lock is an advisory flock(2) on a lock file inside the folder, held for as long as the
// FolderLock lives. The system drops it when the process ends, however it ends (a crash or a
// SIGKILL included), so a stale lock file never keeps the next start out.
#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class FolderLock {
 public:
  enum class Outcome {
    Locked,         // this process holds the folder now
    HeldElsewhere,  // another process (or another FolderLock of this one) holds it
    Failed,         // the lock file cannot be opened: error says why
  };

  static constexpr const char* FileName = ".lock";

  // Tries once, without waiting. On Locked, lock holds the folder until it is destroyed.
  static Outcome TryAcquire(const std::filesystem::path& folder, std::unique_ptr<FolderLock>& lock, std::string& error);

  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  explicit FolderLock(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace engine
