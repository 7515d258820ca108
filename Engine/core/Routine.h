#pragma once
// Routines: C++20 coroutines that wait across frames.
//
//   Routine Blink(Image& image) {
//     co_await WaitSeconds{0.5};          // game time: stops while the time scale is 0
//     co_await WaitSecondsRealtime{1.0};  // real time
//     co_await WaitUntil{[&] { return ready; }};
//     co_await WaitFor{request};          // a named scene load or file request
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
#include <type_traits>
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

// Every wait is trivially destructible and is given its state by reference or by value of
// trivial types. g++ 12 destroys a temporary with a non-trivial destructor that sits in a
// co_await expression twice, so a wait must not hold one: name a request before waiting on it,
// and capture by reference in WaitUntil conditions.
namespace detail {
template <class Derived>
struct ConditionWait {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) { h.promise().resumeWhen = static_cast<Derived*>(this)->Condition(); }
  void await_resume() const noexcept {}
};
}  // namespace detail

// Game time: stops while the time scale is 0.
struct WaitSeconds : detail::ConditionWait<WaitSeconds> {
  explicit WaitSeconds(double seconds);
  std::function<bool()> Condition() const;
  double until;
};

// Real time.
struct WaitSecondsRealtime : detail::ConditionWait<WaitSecondsRealtime> {
  explicit WaitSecondsRealtime(double seconds);
  std::function<bool()> Condition() const;
  double until;
};

struct NextFrame : detail::ConditionWait<NextFrame> {
  NextFrame();
  std::function<bool()> Condition() const;
  long frame;
};

template <class F>
struct WaitUntil : detail::ConditionWait<WaitUntil<F>> {
  static_assert(std::is_trivially_destructible_v<F>,
                "capture by reference: a wait must be trivially destructible (see above)");
  explicit WaitUntil(F f) : condition(f) {}
  std::function<bool()> Condition() const { return condition; }
  F condition;
};

template <class R>
class WaitFor : public detail::ConditionWait<WaitFor<R>> {
 public:
  static_assert(std::is_base_of_v<Request, R>);
  explicit WaitFor(const std::shared_ptr<R>& request) : request_(request) {}
  WaitFor(std::shared_ptr<R>&&) = delete;  // name the request first (see above)
  std::function<bool()> Condition() const {
    std::shared_ptr<const Request> r = request_;
    return [r] { return !r || r->IsDone(); };
  }

 private:
  const std::shared_ptr<R>& request_;
};

}  // namespace engine
