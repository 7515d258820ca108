/*
 * Takes the folder's lock with one non-blocking flock on its lock file. The open descriptor
 * carries the lock: a failed try closes it, a successful one gives it to the FolderLock, whose
 * destructor closes it and so lets go.
 */
#include "core/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

FolderLock::Outcome FolderLock::TryAcquire(const std::filesystem::path& folder, std::unique_ptr<FolderLock>& lock,
                                           std::string& error) {
  const std::filesystem::path file = folder / FileName;
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "cannot open " + file.string() + ": " + std::strerror(errno);
    return Outcome::Failed;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first, because close may overwrite errno.
    const int reason = errno;
    ::close(fd);
    if (reason == EWOULDBLOCK) return Outcome::HeldElsewhere;
    error = "cannot lock " + file.string() + ": " + std::strerror(reason);
    return Outcome::Failed;
  }
  lock.reset(new FolderLock(fd));
  return Outcome::Locked;
}

FolderLock::~FolderLock() { ::close(fd_); }

}  // namespace engine
