/*
 * Numbers each job with a ticket from issued and records its completion in finished, so whether
 * earlier jobs are done is a comparison of tickets. Queue hands a job to the worker's deque or
 * runs it inline, and both paths end in Finished, which updates the failing keys, moves due
 * callbacks to ready and resolves watches. Deferred callbacks then run in DeliverFinished, outside
 * the mutex that guards the shared State.
 */
#include "core/DiskSync.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "core/Log.h"
#include "core/Runtime.h"

namespace engine {
namespace {

using Ticket = std::uint64_t;

struct Queued {
  Ticket ticket;
  DiskSync::Job job;
  std::string key;
};

struct Waiting {
  Ticket ticket;
  DiskSync::Done done;
};

class WatchState;

struct State {
  std::mutex mutex;
  // The worker, Flush and each Watch wait on this one variable for different conditions, so
  // signals use notify_all: notify_one could wake the wrong waiter.
  std::condition_variable changed;
  std::deque<Queued> jobs;
  Ticket issued = 0;
  Ticket finished = 0;
  std::set<std::string, std::less<>> failing;  // keys whose latest job failed
  std::vector<Waiting> waiting;                // main-thread calls whose jobs have not run
  std::vector<std::pair<DiskSync::Done, bool>> ready;
  std::vector<std::shared_ptr<WatchState>> watches;
  std::thread worker;
  bool started = false;
  bool stopping = false;
  // Inline jobs run one at a time too, so that tickets finish in order.
  std::mutex inlineJob;

  // Without a Stop, the worker still runs the jobs left in the queue before the join returns;
  // destroying a joinable thread would terminate the program.
  ~State() {
    {
      std::lock_guard lock(mutex);
      stopping = true;
    }
    changed.notify_all();
    if (worker.joinable()) worker.join();
  }
};

State& S() {
  static State state;
  return state;
}

class WatchState final : public DiskSync::Watch {
 public:
  explicit WatchState(Ticket ticket) : ticket_(ticket) {}
  WatchState(Ticket ticket, bool kept) : ticket_(ticket), resolved_(true), kept_(kept) {}

  std::optional<bool> Wait(std::chrono::milliseconds timeout) const override {
    std::unique_lock lock(S().mutex);
    if (!S().changed.wait_for(lock, timeout, [this] { return resolved_; })) return std::nullopt;
    return kept_;
  }

  // Under the state's lock.
  Ticket ticket() const { return ticket_; }
  void Resolve(bool kept) {
    resolved_ = true;
    kept_ = kept;
  }

 private:
  const Ticket ticket_;
  bool resolved_ = false;
  bool kept_ = false;
};

// A std::exception counts as a failed job, so its ticket still finishes and those waiting on it
// get an answer.
bool Run(const DiskSync::Job& job) {
  try {
    return job();
  } catch (const std::exception& e) {
    Log::Error(std::string("[Disk] flush failed: ") + e.what());
    return false;
  }
}

// Under the lock: job `ticket` has run.
void Finished(State& s, Ticket ticket, const std::string& key, bool ok) {
  s.finished = ticket;
  if (!key.empty()) {
    if (ok) {
      s.failing.erase(key);
    } else {
      s.failing.insert(key);
    }
  }
  // The answer covers all keys, not just this job's: if a job for "a" fails and one for "b" then
  // succeeds, kept stays false until "a" succeeds.
  const bool kept = s.failing.empty();
  std::erase_if(s.waiting, [&](Waiting& w) {
    // A call made with issued at 5 waits on ticket 5: finishing 4 leaves it here, finishing 5
    // moves it to ready, and a later job 6 does not delay it.
    if (w.ticket > ticket) return false;
    s.ready.emplace_back(std::move(w.done), kept);
    return true;
  });
  std::erase_if(s.watches, [&](const std::shared_ptr<WatchState>& w) {
    if (w->ticket() > ticket) return false;
    w->Resolve(kept);
    return true;
  });
  s.changed.notify_all();
}

void WorkerLoop() {
  State& s = S();
  std::unique_lock lock(s.mutex);
  for (;;) {
    s.changed.wait(lock, [&] { return !s.jobs.empty() || s.stopping; });
    if (s.jobs.empty()) return;  // stopping, and every job has run
    Queued next = std::move(s.jobs.front());
    s.jobs.pop_front();
    // The job runs unlocked, so other threads can queue and watch during a slow flush.
    lock.unlock();
    const bool ok = Run(next.job);
    lock.lock();
    Finished(s, next.ticket, next.key, ok);
  }
}

}  // namespace

void DiskSync::Start() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  if (s.started) return;
  s.started = true;
  s.stopping = false;
  s.worker = std::thread(WorkerLoop);
}

void DiskSync::Stop() {
  State& s = S();
  {
    std::lock_guard lock(s.mutex);
    if (!s.started) return;
    s.stopping = true;
  }
  s.changed.notify_all();
  s.worker.join();
  {
    std::lock_guard lock(s.mutex);
    s.started = false;
    s.stopping = false;
  }
  DeliverFinished();
}

bool DiskSync::Started() {
  std::lock_guard lock(S().mutex);
  return S().started;
}

void DiskSync::Queue(Job job, std::string key) {
  State& s = S();
  {
    std::lock_guard lock(s.mutex);
    if (s.started) {
      s.jobs.push_back(Queued{++s.issued, std::move(job), std::move(key)});
      s.changed.notify_all();
      return;
    }
  }
  // Held from before the ticket is issued until Finished returns. It is not recursive, so an
  // inline job must not call Queue.
  std::lock_guard inlineJob(s.inlineJob);
  Ticket ticket = 0;
  {
    std::lock_guard lock(s.mutex);
    ticket = ++s.issued;
  }
  const bool ok = Run(job);
  std::lock_guard lock(s.mutex);
  Finished(s, ticket, key, ok);
}

void DiskSync::WhenQueuedDone(Done done) {
  State& s = S();
  bool kept = false;
  {
    std::lock_guard lock(s.mutex);
    if (s.finished < s.issued) {
      s.waiting.push_back(Waiting{s.issued, std::move(done)});
      return;
    }
    kept = s.failing.empty();
    // Behind what is already waiting for delivery, so that answers keep their order.
    if (!s.ready.empty()) {
      s.ready.emplace_back(std::move(done), kept);
      return;
    }
  }
  // Called after the lock is released, since done may call back into DiskSync, which takes the
  // same non-recursive mutex.
  done(kept);
}

std::shared_ptr<const DiskSync::Watch> DiskSync::WatchQueued() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  if (s.finished == s.issued) return std::make_shared<WatchState>(s.issued, s.failing.empty());
  auto watch = std::make_shared<WatchState>(s.issued);
  s.watches.push_back(watch);
  return watch;
}

void DiskSync::DeliverFinished() {
  std::vector<std::pair<Done, bool>> ready;
  {
    std::lock_guard lock(S().mutex);
    // Callbacks run from this local list; what becomes ready meanwhile is left for the next
    // delivery.
    ready.swap(S().ready);
  }
  for (auto& [done, kept] : ready) done(kept);
}

void DiskSync::Flush() {
  State& s = S();
  {
    std::unique_lock lock(s.mutex);
    // Jobs queued by other threads during the wait raise issued and prolong it.
    s.changed.wait(lock, [&] { return s.finished == s.issued; });
  }
  DeliverFinished();
}

void DiskSync::Install(Runtime& runtime) {
  runtime.AddStageHook(FrameStage::Input, [] { DeliverFinished(); });
}

}  // namespace engine
