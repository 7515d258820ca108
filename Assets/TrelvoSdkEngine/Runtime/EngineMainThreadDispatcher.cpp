#include "Runtime/EngineMainThreadDispatcher.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "Runtime/DispatcherDriver.h"
#include "core/Log.h"
#include "core/Runtime.h"
#include "core/SceneObject.h"

namespace TrelvoSDK {
namespace {

struct DispatcherState {
  std::mutex lock;  // guards queue and closed
  std::deque<WorkItem> queue;
  bool closed = false;  // the main loop has ended
  std::atomic<int> mainThreadId{-1};
  // The live driver, read by any thread only to know whether one exists; set and cleared on the
  // main thread. Never dereferenced off the main thread.
  std::atomic<const DispatcherDriver*> driver{nullptr};
};

DispatcherState& State() {
  static DispatcherState state;
  return state;
}

// Small process-unique thread numbers: the recorded main thread is a 32-bit id, -1 for none.
int CurrentThreadId() {
  static std::atomic<int> next{1};
  thread_local const int id = next.fetch_add(1);
  return id;
}

bool Ready() {
  auto& s = State();
  return s.driver.load() != nullptr && s.mainThreadId.load() != -1;
}

// Shared by a thread waiting in TryEnqueueBlocking and the wrapper the main thread runs. The
// waiter may give up and return while the wrapper is still queued, so everything lives here.
struct BlockingRecord {
  std::atomic<int> canceled{0};
  std::mutex mutex;
  std::condition_variable doneSignal;
  bool done = false;  // under mutex
  WorkItem action;
  std::exception_ptr dispatchError;  // written before done is set
  // The failure's message, read on the main thread: the waiting thread never touches the
  // exception object itself, whose reference count lives in the runtime library.
  std::string dispatchMessage;

  void SetDone() {
    {
      std::lock_guard guard(mutex);
      done = true;
    }
    doneSignal.notify_all();
  }
};

std::string MessageOf(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "";
  }
}

}  // namespace

MainThreadDispatchError::MainThreadDispatchError(std::exception_ptr inner, std::string innerMessage)
    : std::runtime_error("Engine main-thread dispatch failed."),
      inner_(std::move(inner)),
      innerMessage_(std::move(innerMessage)) {}

bool EngineMainThreadDispatcher::InitializeOnMainThread() {
  auto& s = State();
  const int self = CurrentThreadId();
  int recorded = s.mainThreadId.load();
  if (recorded != -1 && recorded != self) return false;
  s.mainThreadId.store(self);
  {
    std::lock_guard guard(s.lock);
    s.closed = false;
  }

  auto* live = const_cast<DispatcherDriver*>(s.driver.load());
  if (live && !live->IsDestroying() && !live->Owner().IsDestroying()) return true;

  DispatcherDriver* found = nullptr;
  for (auto* candidate : engine::Runtime::Current().FindComponents<DispatcherDriver>(true)) {
    if (!candidate->Owner().IsDestroying()) {
      found = candidate;
      break;
    }
  }
  if (!found) {
    auto& object = engine::SceneObject::Create(std::string(DispatcherDriver::ObjectName));
    object.KeepAcrossScenes();
    found = &object.AddComponent<DispatcherDriver>();
  }
  s.driver.store(found);
  return true;
}

void EngineMainThreadDispatcher::EnsureExists() {
  if (!InitializeOnMainThread())
    engine::Log::Error("[TrelvoSDK] dispatcher initialization requires Engine main thread.");
}

void EngineMainThreadDispatcher::Enqueue(WorkItem action) {
  if (!action) return;
  auto& s = State();
  std::unique_lock guard(s.lock);
  if (s.closed) return;  // after the main loop: nothing would run it, and that is no error
  if (!Ready()) {
    guard.unlock();
    // Standard error rather than the engine log: the log belongs to the main thread's world,
    // and this is a programming error of the host seen on a native thread.
    std::fputs(
        "[TrelvoSDK] dispatcher is not initialized; initialize TrelvoSdkEngine on Engine main thread before "
        "callbacks.\n",
        stderr);
    return;
  }
  s.queue.push_back(std::move(action));
}

bool EngineMainThreadDispatcher::TryEnqueueBlocking(WorkItem action, int timeoutMilliseconds) {
  if (!action) return true;
  if (IsMainThread()) {
    action();
    return true;
  }
  if (!Ready()) throw std::runtime_error("TrelvoSDK dispatcher is not initialized on Engine main thread.");

  auto record = std::make_shared<BlockingRecord>();
  record->action = std::move(action);
  {
    auto& s = State();
    std::lock_guard guard(s.lock);
    if (s.closed) throw std::runtime_error("TrelvoSDK dispatcher is closed: the engine's main loop has ended.");
    s.queue.push_back([record] {
      int expected = 0;
      if (record->canceled.compare_exchange_strong(expected, 0)) {
        try {
          record->action();
        } catch (...) {
          record->dispatchError = std::current_exception();
          record->dispatchMessage = MessageOf(record->dispatchError);
        }
      }
      record->SetDone();
    });
  }

  std::unique_lock wait(record->mutex);
  const bool done =
      record->doneSignal.wait_for(wait, std::chrono::milliseconds(timeoutMilliseconds), [&] { return record->done; });
  if (!done) {
    wait.unlock();
    record->canceled.exchange(1);
    engine::Log::Warning("[TrelvoSDK] main-thread dispatch timed out after " + std::to_string(timeoutMilliseconds) +
                         "ms (the engine main loop is probably paused); the queued work is discarded on resume");
    return false;
  }
  if (record->dispatchError) throw MainThreadDispatchError(record->dispatchError, record->dispatchMessage);
  return true;
}

void EngineMainThreadDispatcher::EnqueueBlocking(WorkItem action) {
  TryEnqueueBlocking(std::move(action), MainThreadDispatchTimeoutMs);
}

bool EngineMainThreadDispatcher::IsMainThread() {
  const int recorded = State().mainThreadId.load();
  return recorded != -1 && recorded == CurrentThreadId();
}

void EngineMainThreadDispatcher::Drain() {
  auto& s = State();
  for (;;) {
    WorkItem item;
    {
      std::lock_guard guard(s.lock);
      if (s.queue.empty()) return;
      item = std::move(s.queue.front());
      s.queue.pop_front();
    }
    try {
      item();
    } catch (const std::exception& e) {
      engine::Log::Error(std::string("[TrelvoSDK] dispatch error: ") + e.what());
    } catch (...) {
      engine::Log::Error("[TrelvoSDK] dispatch error: unknown failure");
    }
  }
}

void EngineMainThreadDispatcher::CloseAtQuit() {
  {
    std::lock_guard guard(State().lock);
    State().closed = true;
  }
  Drain();
}

void EngineMainThreadDispatcher::ResetForTests() {
  auto& s = State();
  s.mainThreadId.store(-1);
  s.driver.store(nullptr);
  std::deque<WorkItem> dropped;
  {
    std::lock_guard guard(s.lock);
    dropped.swap(s.queue);
    s.closed = false;
  }
}

void EngineMainThreadDispatcher::DriverGone(const DispatcherDriver* driver) {
  const DispatcherDriver* expected = driver;
  State().driver.compare_exchange_strong(expected, nullptr);
}

}  // namespace TrelvoSDK
