#pragma once
// The stand-in's own thread: runs posted tasks in order of their due time (then of posting), one
// at a time. The native side's callbacks into the game all come from here, so the game sees them
// in the order they were posted.
//
// Stopping never joins: a task may be blocked in a snapshot hand-over that waits for the main
// thread, and the thread that stops the worker is usually that main thread. Stop() drops the
// tasks not yet started and lets the thread end on its own after the current one; Running()
// counts threads that have not ended yet, across all workers, for test fixtures and shutdown.
#include <chrono>
#include <functional>
#include <memory>

namespace nativesdk {

class WorkerThread {
 public:
  using Task = std::function<void()>;

  WorkerThread();
  ~WorkerThread();  // Stop()
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  void Post(Task task, std::chrono::milliseconds delay = std::chrono::milliseconds(0));
  void Stop();
  bool IsStopping() const;

  // Worker threads of any worker that have not ended yet.
  static int Running();
  // Waits until Running() is 0 or the time is up; true when none is left.
  static bool WaitForAll(std::chrono::milliseconds limit);

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};

}  // namespace nativesdk
