#include "core/FileIo.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <utility>

namespace engine {

namespace {

std::atomic<FileIo::FolderSyncedListener> folderSyncedListener{nullptr};

thread_local std::chrono::nanoseconds timeInCalls{0};

// Adds the time of one public call to the calling thread's total (nested calls count once).
class CallTimer {
 public:
  CallTimer() : outermost_(depth++ == 0), start_(outermost_ ? std::chrono::steady_clock::now() : Clock::time_point()) {}
  ~CallTimer() {
    --depth;
    if (outermost_) timeInCalls += std::chrono::steady_clock::now() - start_;
  }
  CallTimer(const CallTimer&) = delete;
  CallTimer& operator=(const CallTimer&) = delete;

 private:
  using Clock = std::chrono::steady_clock;
  static thread_local int depth;
  bool outermost_;
  Clock::time_point start_;
};

thread_local int CallTimer::depth = 0;

[[noreturn]] void Fail(int error, const char* step, const std::filesystem::path& file) {
  throw FileError(error, step, file);
}

// Closes the descriptor on every path out of a read or write.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int Get() const { return fd_; }
  // Closes now and returns close(2)'s result; the destructor then does nothing.
  int Close() { return ::close(std::exchange(fd_, -1)); }
  // Hands the descriptor over; the destructor then does nothing.
  int Release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

}  // namespace

FileError::FileError(int error, std::string step, std::filesystem::path file)
    : std::system_error(error, std::generic_category(), step + " " + file.string()),
      step_(std::move(step)),
      file_(std::move(file)) {}

std::string FileError::Reason() const { return step_ + ": " + code().message(); }

std::string FileIo::ReadAll(const std::filesystem::path& file) {
  const CallTimer timer;
  FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.Get() < 0) Fail(errno, "cannot open", file);
  std::string text;
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(errno, "cannot read", file);
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

WrittenFile FileIo::WriteUnsynced(const std::filesystem::path& file, std::string_view text) {
  const CallTimer timer;
  FileDescriptor fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (fd.Get() < 0) Fail(errno, "cannot open", file);
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(fd.Get(), text.data() + written, text.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(errno, "cannot write", file);
    }
    written += static_cast<std::size_t>(n);
  }
  return WrittenFile(fd.Release(), file);
}

WrittenFile FileIo::OpenForSync(const std::filesystem::path& file) {
  const CallTimer timer;
  FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.Get() < 0) Fail(errno, "cannot open", file);
  return WrittenFile(fd.Release(), file);
}

void FileIo::WriteAndSync(const std::filesystem::path& file, std::string_view text) {
  const CallTimer timer;
  WriteUnsynced(file, text).Sync();
}

WrittenFile::~WrittenFile() {
  // Closing the last reference to a file whose names are gone frees its blocks: timed as a call.
  const CallTimer timer;
  if (fd_ >= 0) ::close(fd_);
}

WrittenFile::WrittenFile(WrittenFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), file_(std::move(other.file_)) {}

WrittenFile& WrittenFile::operator=(WrittenFile&& other) noexcept {
  if (this != &other) {
    const CallTimer timer;
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    file_ = std::move(other.file_);
  }
  return *this;
}

void WrittenFile::Sync() {
  const CallTimer timer;
  FileDescriptor fd(std::exchange(fd_, -1));
  if (::fsync(fd.Get()) != 0) Fail(errno, "cannot flush", file_);
  // A close error after a successful fsync cannot lose data any more, but report it anyway:
  // it means the file system is in trouble.
  if (fd.Close() != 0 && errno != EINTR) Fail(errno, "cannot close", file_);
}

std::chrono::nanoseconds FileIo::ThreadTimeInCalls() { return timeInCalls; }

void FileIo::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  const CallTimer timer;
  // Either side may be the cause (a missing source, a folder in the way), so the message names both.
  if (::rename(from.c_str(), to.c_str()) != 0) throw FileError(errno, "cannot rename " + from.string() + " to", to);
}

void FileIo::SyncFolder(const std::filesystem::path& folder) {
  const CallTimer timer;
  {
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Get() >= 0) ::fsync(fd.Get());
  }
  if (const FolderSyncedListener listener = folderSyncedListener.load()) listener(folder);
}

void FileIo::SetFolderSyncedListener(FolderSyncedListener listener) { folderSyncedListener = listener; }

void FileIo::LinkOrCopy(const std::filesystem::path& from, const std::filesystem::path& to) {
  const CallTimer timer;
  if (::unlink(to.c_str()) != 0 && errno != ENOENT) Fail(errno, "cannot remove", to);
  if (::link(from.c_str(), to.c_str()) == 0) return;
  // File systems without hard links (EPERM, ENOTSUP...) still take a copy.
  if (errno == ENOENT) Fail(errno, "cannot link", from);
  WriteAndSync(to, ReadAll(from));
}

bool FileIo::KeepAside(const std::filesystem::path& file, const std::filesystem::path& aside) {
  const CallTimer timer;
  std::error_code error;
  if (std::filesystem::exists(aside, error) || error) return false;
  std::string text;
  try {
    text = ReadAll(file);
  } catch (const FileError&) {
    return false;  // missing, or unreadable even as bytes: nothing to keep
  }
  if (text.empty()) return false;
  WriteAndSync(aside, text);
  return true;
}

void FileIo::WriteAtomically(const std::filesystem::path& file, std::string_view text) {
  const CallTimer timer;
  std::filesystem::path temp = file;
  temp += ".tmp";
  try {
    WriteAndSync(temp, text);
    Rename(temp, file);
  } catch (const FileError&) {
    ::unlink(temp.c_str());
    throw;
  }
  SyncFolder(file.has_parent_path() ? file.parent_path() : std::filesystem::path("."));
}

}  // namespace engine
