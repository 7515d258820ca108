#pragma once
// The one hand-over point from the SDK's native threads to the engine's main thread.
//
// A process-wide queue of work items that DispatcherDriver drains on the main thread every frame.
// Work is queued without waiting (events, catalog answers) or handed over with the caller blocked
// until the main thread has run it, for at most a time limit (cloud snapshot calls). The first
// thread that initialises the dispatcher is the SDK layer's main thread for the life of the
// process.
//
// A blocking hand-over shares a small record with the main thread: the waiter that gives up sets
// `canceled` with an atomic exchange, and the wrapper reads it just before running the item, so
// an item whose waiter has returned is skipped when the main loop runs again. `done` is set
// exactly once per wrapper, whether the item ran, failed or was skipped.
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>

namespace TrelvoSDK {

class DispatcherDriver;

using WorkItem = std::function<void()>;

// "Engine main-thread dispatch failed.", carrying the failure of the item that ran on the main
// thread.
class MainThreadDispatchError : public std::runtime_error {
 public:
  MainThreadDispatchError(std::exception_ptr inner, std::string innerMessage);
  const std::exception_ptr& Inner() const { return inner_; }
  // The inner failure's message ("" when it is not a std::exception).
  const std::string& InnerMessage() const { return innerMessage_; }

 private:
  std::exception_ptr inner_;
  std::string innerMessage_;
};

class EngineMainThreadDispatcher {
 public:
  static constexpr int MainThreadDispatchTimeoutMs = 10000;

  // Records the calling thread as the main thread and makes sure a live driver exists. False,
  // changing nothing, when another thread is already recorded.
  static bool InitializeOnMainThread();
  // InitializeOnMainThread, logging an error when it refuses.
  static void EnsureExists();

  // Queues the item without waiting; dropped (with a line on standard error) before
  // initialisation or while the driver is gone. Any thread.
  static void Enqueue(WorkItem action);
  // Runs the item on the main thread and waits for it. True when it ran (or there was nothing
  // to run), false when the wait timed out. Throws std::runtime_error when the dispatcher is not
  // ready, and MainThreadDispatchError when the item failed. On the main thread itself the item
  // runs at once and its failure passes unchanged.
  static bool TryEnqueueBlocking(WorkItem action, int timeoutMilliseconds);
  static void EnqueueBlocking(WorkItem action);

  static bool IsMainThread();

  // Main thread, when the main loop has ended: runs what is queued (a snapshot hand-over waiting
  // for its answer among it) and from then on drops queued work and refuses blocking hand-overs
  // at once, so that no native thread waits for frames that will never come. Initialising again
  // opens it (a new game in the same process).
  static void CloseAtQuit();

  // Drains the queue: items queued during the drain run in the same call. Called by the driver.
  static void Drain();

  // Forgets the main thread, the driver and the queue (test fixtures).
  static void ResetForTests();

 private:
  friend class DispatcherDriver;
  static void DriverGone(const DispatcherDriver* driver);
};

}  // namespace TrelvoSDK
