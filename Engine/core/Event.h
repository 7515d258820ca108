#pragma once
// Multicast events with handler identity.
//
// A Delegate is a callable with an identity: the same member function bound to the same
// receiver (or the same free function) compares equal, so a process-wide listener can remove
// an earlier registration of itself before adding it again. Lambdas get an identity of their
// own that only copies of that delegate share.
//
// Event::Raise calls a copy of the handler list, so handlers may add or remove handlers (their
// own included) while it runs; the change takes effect from the next raise.
//
// An owner keeps its Event and hands out an EventSink: the subscribe-only side, which can add and
// remove handlers but never raise or clear them, so only the owner decides when listeners run.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace engine {

namespace detail {
inline std::uintptr_t NextLambdaId() {
  static std::atomic<std::uintptr_t> next{1};
  return next.fetch_add(1);
}
}  // namespace detail

template <class Signature>
class Delegate;

template <class... Args>
class Delegate<void(Args...)> {
 public:
  Delegate() = default;

  // A member function bound to its receiver.
  template <auto Method, class T>
  static Delegate Of(T* receiver) {
    Delegate d;
    d.receiver_ = receiver;
    d.method_ = MethodKey<Method, T>();
    d.call_ = [receiver](Args... args) { (receiver->*Method)(std::forward<Args>(args)...); };
    return d;
  }

  // A free or static function.
  template <auto Function>
  static Delegate Of() {
    Delegate d;
    d.method_ = MethodKey<Function, void>();
    d.call_ = [](Args... args) { Function(std::forward<Args>(args)...); };
    return d;
  }

  // Any callable; equal only to copies of the delegate made here.
  template <class F>
  static Delegate Lambda(F&& f) {
    Delegate d;
    d.lambdaId_ = detail::NextLambdaId();
    d.call_ = std::forward<F>(f);
    return d;
  }

  explicit operator bool() const { return static_cast<bool>(call_); }
  void operator()(Args... args) const { call_(std::forward<Args>(args)...); }

  friend bool operator==(const Delegate& a, const Delegate& b) {
    return a.receiver_ == b.receiver_ && a.method_ == b.method_ && a.lambdaId_ == b.lambdaId_;
  }

 private:
  template <auto Method, class T>
  static const void* MethodKey() {
    static const char key = 0;
    return &key;
  }

  const void* receiver_ = nullptr;
  const void* method_ = nullptr;
  std::uintptr_t lambdaId_ = 0;
  std::function<void(Args...)> call_;
};

template <class... Args>
class Event {
 public:
  using Handler = Delegate<void(Args...)>;

  void Add(Handler handler) {
    if (handler) handlers_.push_back(std::move(handler));
  }
  // Removes the first registration equal to handler; nothing when there is none.
  void Remove(const Handler& handler) {
    auto it = std::find(handlers_.begin(), handlers_.end(), handler);
    if (it != handlers_.end()) handlers_.erase(it);
  }
  // The idiom of process-wide listeners: remove an earlier registration, then add.
  void Resubscribe(const Handler& handler) {
    Remove(handler);
    Add(handler);
  }
  void Raise(Args... args) const {
    const std::vector<Handler> snapshot = handlers_;
    for (const auto& h : snapshot) h(args...);
  }
  void Clear() { handlers_.clear(); }
  std::size_t Count() const { return handlers_.size(); }
  bool Empty() const { return handlers_.empty(); }

 private:
  std::vector<Handler> handlers_;
};

// The subscribe-only view of an event. It converts from the event, so an owner returns its
// event as a sink; the event must outlive the sink.
template <class... Args>
class EventSink {
 public:
  using Handler = typename Event<Args...>::Handler;

  EventSink(Event<Args...>& event) : event_(&event) {}  // NOLINT(google-explicit-constructor): the owner's hand-out
  // The sink of a missing owner (a runtime without the system that raises the event): it holds
  // no handlers and drops what is added.
  EventSink() = default;

  void Add(Handler handler) const {
    if (event_) event_->Add(std::move(handler));
  }
  void Remove(const Handler& handler) const {
    if (event_) event_->Remove(handler);
  }
  void Resubscribe(const Handler& handler) const {
    if (event_) event_->Resubscribe(handler);
  }
  std::size_t Count() const { return event_ ? event_->Count() : 0; }
  bool Empty() const { return !event_ || event_->Empty(); }

 private:
  Event<Args...>* event_ = nullptr;
};

// Removes its handler from its event when destroyed, so a screen that is gone can never be
// called back. The event must outlive the subscription.
template <class... Args>
class ScopedSubscription {
 public:
  ScopedSubscription() = default;
  ScopedSubscription(EventSink<Args...> sink, typename Event<Args...>::Handler handler)
      : sink_(sink), handler_(std::move(handler)) {
    sink_->Add(handler_);
  }
  ScopedSubscription(ScopedSubscription&& other) noexcept { *this = std::move(other); }
  ScopedSubscription& operator=(ScopedSubscription&& other) noexcept {
    if (this != &other) {
      Reset();
      sink_ = std::exchange(other.sink_, std::nullopt);
      handler_ = std::move(other.handler_);
    }
    return *this;
  }
  ScopedSubscription(const ScopedSubscription&) = delete;
  ScopedSubscription& operator=(const ScopedSubscription&) = delete;
  ~ScopedSubscription() { Reset(); }

  void Reset() {
    if (sink_) sink_->Remove(handler_);
    sink_.reset();
  }

 private:
  std::optional<EventSink<Args...>> sink_;
  typename Event<Args...>::Handler handler_;
};

}  // namespace engine
