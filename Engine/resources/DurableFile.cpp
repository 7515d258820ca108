/*
 * Wraps the POSIX calls behind a durable file replacement: a failed write or rename throws through
 * Fail, while a failed folder sync is passed over.
 */
#include "resources/DurableFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace engine {

namespace {

[[noreturn]] void Fail(int error, const char* step, const std::filesystem::path& file) {
  throw std::system_error(error, std::generic_category(), std::string(step) + " " + file.string());
}

}  // namespace

void DurableFile::WriteAndSync(const std::filesystem::path& file, std::string_view text) {
  // O_TRUNC empties an existing file at once, so a later failure leaves it empty or partial, and
  // it is not removed here.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) Fail(errno, "cannot open", file);
  std::size_t written = 0;
  // One write may take fewer bytes than asked: if 4 of 10 are taken, the next pass sends 6 from
  // offset 4. Empty text skips the loop but is still synced.
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Saved first, since close may overwrite errno.
      const int error = errno;
      ::close(fd);
      Fail(error, "cannot write", file);
    }
    written += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) {
    const int error = errno;
    ::close(fd);
    Fail(error, "cannot flush", file);
  }
  // A close error after a successful fsync cannot lose data any more, but report it anyway:
  // it means the file system is in trouble.
  if (::close(fd) != 0 && errno != EINTR) Fail(errno, "cannot close", file);
}

void DurableFile::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) Fail(errno, "cannot rename", from);
}

void DurableFile::SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace engine
