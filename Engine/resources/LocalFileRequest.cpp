#include "resources/LocalFileRequest.h"

#include <filesystem>
#include <thread>

#include "core/FileIo.h"
#include "core/Runtime.h"
#include "core/Time.h"

namespace engine {

// What the worker thread and the request share. The worker holds its own reference, so a
// request released (or destroyed) mid-read never leaves the worker writing into freed memory.
struct LocalFileRequest::Shared {
  std::mutex mutex;
  bool finished = false;
  bool ok = false;
  std::string error;
  std::string data;
};

namespace {

std::string StripFileUrl(std::string path) {
  constexpr std::string_view scheme = "file://";
  if (path.rfind(scheme, 0) == 0) path.erase(0, scheme.size());
  return path;
}

void ReadRequestedFile(const std::string& path, std::string& data, std::string& error, bool& ok) {
  std::error_code ec;
  const std::filesystem::path file(path);
  if (!std::filesystem::exists(file, ec) || std::filesystem::is_directory(file, ec)) {
    error = std::string(LocalFileRequest::ErrorNotFound);
    return;
  }
  try {
    data = FileIo::ReadAll(file);
  } catch (const FileError& e) {
    error = "cannot read file: " + e.code().message();
    return;
  }
  ok = true;
}

// The engine's real time, so that a manual clock drives time limits in tests; a request started
// with no runtime (a tool) falls back to the steady clock.
double NowSeconds() {
  if (Runtime::HasCurrent()) return Time::RealTimeSinceStartup();
  return SteadyClock().Now();
}

}  // namespace

std::shared_ptr<LocalFileRequest> LocalFileRequest::Start(std::string path, double timeoutSeconds) {
  std::shared_ptr<LocalFileRequest> request(new LocalFileRequest(StripFileUrl(std::move(path)), timeoutSeconds));
  std::thread([shared = request->shared_, file = request->path_] {
    std::string data, error;
    bool ok = false;
    ReadRequestedFile(file, data, error, ok);
    std::lock_guard lock(shared->mutex);
    shared->data = std::move(data);
    shared->error = std::move(error);
    shared->ok = ok;
    shared->finished = true;
  }).detach();
  return request;
}

LocalFileRequest::LocalFileRequest(std::string path, double timeout)
    : path_(std::move(path)), timeout_(timeout), startedAt_(NowSeconds()), shared_(std::make_shared<Shared>()) {}

LocalFileRequest::~LocalFileRequest() = default;

// Decides the outcome at most once; every accessor goes through here first.
void LocalFileRequest::Settle() const {
  if (outcome_ != Outcome::Pending) return;
  {
    std::lock_guard lock(shared_->mutex);
    if (shared_->finished) {
      if (shared_->ok) {
        outcome_ = Outcome::Succeeded;
        data_ = std::move(shared_->data);
      } else {
        outcome_ = Outcome::Failed;
        error_ = shared_->error;
      }
      shared_->data.clear();
      return;
    }
  }
  if (timeout_ > 0 && NowSeconds() - startedAt_ >= timeout_) {
    outcome_ = Outcome::Failed;
    error_ = std::string(ErrorTimedOut);
  }
}

bool LocalFileRequest::IsDone() const {
  std::lock_guard lock(mutex_);
  Settle();
  return outcome_ != Outcome::Pending;
}

bool LocalFileRequest::Succeeded() const {
  std::lock_guard lock(mutex_);
  Settle();
  return outcome_ == Outcome::Succeeded;
}

std::string LocalFileRequest::Error() const {
  std::lock_guard lock(mutex_);
  Settle();
  return outcome_ == Outcome::Failed ? error_ : std::string();
}

std::string LocalFileRequest::Text() const {
  std::lock_guard lock(mutex_);
  Settle();
  return outcome_ == Outcome::Succeeded ? data_ : std::string();
}

std::vector<std::uint8_t> LocalFileRequest::Bytes() const {
  std::lock_guard lock(mutex_);
  Settle();
  if (outcome_ != Outcome::Succeeded) return {};
  return std::vector<std::uint8_t>(data_.begin(), data_.end());
}

void LocalFileRequest::Release() {
  std::lock_guard lock(mutex_);
  outcome_ = Outcome::Failed;
  error_ = std::string(ErrorReleased);
  std::string().swap(data_);
}

bool LocalFileRequest::ReadFinished() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->finished;
}

}  // namespace engine
