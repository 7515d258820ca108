#pragma once
// Holds DiskSync's worker: a job that waits until Open, so that every flush queued after it waits
// too. Lets a test look at what happens while a save's flush is still outstanding. Opens itself
// when destroyed, so a failing test never leaves the worker stuck.
#include <condition_variable>
#include <mutex>

#include "core/DiskSync.h"

namespace quarvel::testing {

class DiskGate {
 public:
  DiskGate() {
    engine::DiskSync::Queue([this] {
      std::unique_lock lock(mutex_);
      opened_.wait(lock, [this] { return open_; });
      return true;
    });
  }
  ~DiskGate() {
    Open();
    engine::DiskSync::WatchQueued()->Wait(std::chrono::seconds(30));
  }
  DiskGate(const DiskGate&) = delete;
  DiskGate& operator=(const DiskGate&) = delete;

  void Open() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    opened_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
};

// Runs the worker for one test, and stops it (every job run) when the test ends.
class DiskWorker {
 public:
  DiskWorker() { engine::DiskSync::Start(); }
  ~DiskWorker() { engine::DiskSync::Stop(); }
  DiskWorker(const DiskWorker&) = delete;
  DiskWorker& operator=(const DiskWorker&) = delete;
};

}  // namespace quarvel::testing
