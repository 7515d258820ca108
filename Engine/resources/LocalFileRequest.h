#pragma once
// A read of a local file (typically in the packaged asset folder) that finishes in a later frame.
//
//   auto request = LocalFileRequest::Start(StreamingAssets::Path() + "/config/x.json", 30);
//   co_await WaitFor{request};
//   if (request->Succeeded()) Use(request->Text()); else Log::Warning(request->Error());
//   request->Release();
//
// The file is read on a worker thread of its own. The time limit is counted in real seconds of
// the engine clock from Start, and is judged whenever the request is asked whether it is done:
// once it has been seen past its limit it stays timed out, even if the read completes later,
// so a caller never sees a request change its answer. A read that cannot finish (a pipe nobody
// writes to) therefore still ends for the caller at its limit; the worker is left to finish on
// its own and drops its result.
//
// Error texts: "file not found", "timed out", "released", or "cannot read file: <reason>".
// Start accepts a plain path or a "file://" URL.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/Request.h"

namespace engine {

class LocalFileRequest final : public Request {
 public:
  static constexpr std::string_view ErrorNotFound = "file not found";
  static constexpr std::string_view ErrorTimedOut = "timed out";
  static constexpr std::string_view ErrorReleased = "released";

  // timeoutSeconds <= 0: no time limit.
  static std::shared_ptr<LocalFileRequest> Start(std::string path, double timeoutSeconds = 0);

  ~LocalFileRequest() override;
  LocalFileRequest(const LocalFileRequest&) = delete;
  LocalFileRequest& operator=(const LocalFileRequest&) = delete;

  bool IsDone() const override;
  // Done and read completely within the limit.
  bool Succeeded() const;
  // Empty unless done and failed.
  std::string Error() const;
  // The file's bytes, as text or raw; empty unless succeeded.
  std::string Text() const;
  std::vector<std::uint8_t> Bytes() const;
  const std::string& Path() const { return path_; }
  double TimeoutSeconds() const { return timeout_; }

  // Frees the result and detaches from a read still in progress. The request then reads as done
  // and failed with "released".
  void Release();

  // Whether the worker has finished with the file, whatever the caller was told (diagnostics).
  bool ReadFinished() const;

 private:
  struct Shared;
  enum class Outcome { Pending, Succeeded, Failed };

  LocalFileRequest(std::string path, double timeout);
  void Settle() const;

  std::string path_;
  double timeout_;
  double startedAt_;
  std::shared_ptr<Shared> shared_;
  mutable std::mutex mutex_;
  mutable Outcome outcome_ = Outcome::Pending;
  mutable std::string error_;
  mutable std::string data_;
};

}  // namespace engine
