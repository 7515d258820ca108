#pragma once
// Flushes written files to the disk off the main thread, and answers whoever must wait for that.
//
// A save puts its file in place at once (written and renamed: that survives the process being
// killed, since the system keeps the data) and queues the flush that makes it survive a power
// cut as a job. Jobs run one at a time in the order queued, on a worker thread of DiskSync's own.
// Whatever tells the outside world that data is kept (a purchase finished as consumed, a
// redemption finished, a cloud upload) first waits for the jobs queued before it: WhenQueuedDone
// on the main thread, a Watch on any other thread. Neither ever overtakes a job queued earlier.
//
// A job queued with a key (the file it keeps) that fails leaves that key failing until a later
// job of the same key succeeds; meanwhile every answer is "not kept", so nothing is acknowledged
// on the strength of a flush that did not happen. Jobs without a key (a cache) only log.
//
// Without a started worker (tools, most tests, the browser, whose files live in memory until its
// own store), a job runs at once on the queuing thread and waiters are answered at once, which
// is the same order of events with no thread.
//
//   stopped --Start--> started --Stop (waits for every queued job)--> stopped
//
// Threads: Queue and WatchQueued from any thread; WhenQueuedDone, DeliverFinished, Flush, Start
// and Stop on the main thread; a Watch is waited on by any thread but the worker.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {

class Runtime;

class DiskSync {
 public:
  // Runs on the worker (or inline); true when what it flushed is on the disk.
  using Job = std::function<bool()>;
  using Done = std::function<void(bool kept)>;

  // What waits for the jobs queued before it was made.
  class Watch {
   public:
    virtual ~Watch() = default;
    // Waits at most timeout: whether everything was kept (no keyed job failing), none when the
    // jobs are still running after timeout.
    virtual std::optional<bool> Wait(std::chrono::milliseconds timeout) const = 0;
  };

  static void Start();
  // Waits for every queued job, stops the worker and delivers what waits; jobs queued later run
  // inline again.
  static void Stop();
  static bool Started();

  static void Queue(Job job, std::string key = {});

  // Main thread: done(kept) once every job queued before this call has run; at once when none is
  // running and nothing delivered is still waiting to run, else from DeliverFinished.
  static void WhenQueuedDone(Done done);
  // Any thread: a watch of every job queued before this call.
  static std::shared_ptr<const Watch> WatchQueued();

  // Main thread: runs the WhenQueuedDone calls whose jobs have run, in the order they finished.
  static void DeliverFinished();
  // Main thread: waits for every queued job, then delivers (quitting, tearing a test down).
  static void Flush();

  // DeliverFinished at the start of every frame of runtime (its input stage).
  static void Install(Runtime& runtime);
};

}  // namespace engine
