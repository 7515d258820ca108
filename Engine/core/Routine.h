#pragma once
// Routines: C++20 coroutines that wait across frames.
//
//   Routine Blink(Image& image) {
//     co_await WaitSeconds{0.5};          // game time: stops while the time scale is 0
//     co_await WaitSecondsRealtime{1.0};  // real time
//     co_await WaitUntil{[&] { return ready; }};
//     co_await WaitFor{request};          // a scene load, a file request
//     co_await NextFrame{};
//   }
//   component.StartRoutine(Blink(image));
//
// A routine runs at once until its first wait; after that the runtime's routine stage resumes
// it in the first frame whose condition holds. It belongs to the component that started it.
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "core/Request.h"

namespace engine {

class Routine {
 public:
  struct promise_type {
    std::function<bool()> resumeWhen;  // null: ready now
    std::exception_ptr failure;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { failure = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  Handle Release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(Handle handle) : handle_(handle) {}
  Handle handle_;
};

namespace detail {
// Suspends the routine until condition() holds in a routine stage.
struct ConditionAwaiter {
  std::function<bool()> condition;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) { h.promise().resumeWhen = std::move(condition); }
  void await_resume() const noexcept {}
};
}  // namespace detail

struct WaitSeconds {
  double seconds;
  detail::ConditionAwaiter operator co_await() const;
};
struct WaitSecondsRealtime {
  double seconds;
  detail::ConditionAwaiter operator co_await() const;
};
struct WaitUntil {
  std::function<bool()> condition;
  detail::ConditionAwaiter operator co_await() const;
};
struct WaitFor {
  std::shared_ptr<const Request> request;
  detail::ConditionAwaiter operator co_await() const;
};
struct NextFrame {
  detail::ConditionAwaiter operator co_await() const;
};

}  // namespace engine
