#include "WorkerThread.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace nativesdk {
namespace {

// Never destroyed, so a worker ending during static destruction still finds it.
struct Census {
  std::mutex mutex;
  std::condition_variable ended;
  int running = 0;
};

Census& TheCensus() {
  static auto* census = new Census();
  return *census;
}

}  // namespace

struct WorkerThread::Shared {
  using Clock = std::chrono::steady_clock;
  std::mutex mutex;
  std::condition_variable wake;
  std::multimap<std::pair<Clock::time_point, long>, Task> tasks;  // (due, sequence)
  long sequence = 0;
  bool stopping = false;

  void Run() {
    std::unique_lock lock(mutex);
    while (!stopping) {
      if (tasks.empty()) {
        wake.wait(lock);
        continue;
      }
      auto first = tasks.begin();
      if (first->first.first > Clock::now()) {
        wake.wait_until(lock, first->first.first);
        continue;
      }
      Task task = std::move(first->second);
      tasks.erase(first);
      lock.unlock();
      task();
      task = nullptr;  // released before the lock is taken again
      lock.lock();
    }
    // Dropped outside the lock: a task may hold the last reference to the worker's owner, whose
    // destruction stops this worker again.
    auto dropped = std::move(tasks);
    tasks.clear();
    lock.unlock();
  }
};

WorkerThread::WorkerThread() : shared_(std::make_shared<Shared>()) {
  {
    std::lock_guard guard(TheCensus().mutex);
    ++TheCensus().running;
  }
  std::thread([shared = shared_] {
    shared->Run();
    auto& census = TheCensus();
    {
      std::lock_guard guard(census.mutex);
      --census.running;
    }
    census.ended.notify_all();
  }).detach();
}

WorkerThread::~WorkerThread() { Stop(); }

void WorkerThread::Post(Task task, std::chrono::milliseconds delay) {
  {
    std::lock_guard guard(shared_->mutex);
    if (shared_->stopping) return;
    shared_->tasks.emplace(std::make_pair(Shared::Clock::now() + delay, shared_->sequence++), std::move(task));
  }
  shared_->wake.notify_one();
}

void WorkerThread::Stop() {
  {
    std::lock_guard guard(shared_->mutex);
    shared_->stopping = true;
  }
  shared_->wake.notify_one();
}

bool WorkerThread::IsStopping() const {
  std::lock_guard guard(shared_->mutex);
  return shared_->stopping;
}

int WorkerThread::Running() {
  std::lock_guard guard(TheCensus().mutex);
  return TheCensus().running;
}

bool WorkerThread::WaitForAll(std::chrono::milliseconds limit) {
  auto& census = TheCensus();
  std::unique_lock lock(census.mutex);
  return census.ended.wait_for(lock, limit, [&] { return census.running == 0; });
}

}  // namespace nativesdk
