/*
 * Checks how handlers are compared, stored and called by an event. A Delegate wraps a method with
 * its receiver, a free function or a lambda, and its equality is what Remove and Resubscribe go
 * by. Raise walks a copy of the list, so handlers may edit the list while it is being raised.
 * EventSink is a view on an event that can subscribe but not raise, and ScopedSubscription ties a
 * registration to a scope.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Event.h"

namespace {

using engine::Delegate;
using engine::Event;

struct Listener {
  std::vector<std::string>* calls;
  std::string name;
  void OnChanged(int v) { calls->push_back(name + ":" + std::to_string(v)); }
  void OnOther(int v) { calls->push_back(name + "!other:" + std::to_string(v)); }
};

// A free function has no receiver to carry the list, so a test must point this at its own vector
// before raising.
std::vector<std::string>* freeCalls = nullptr;
void FreeHandler(int v) { freeCalls->push_back("free:" + std::to_string(v)); }

using Handler = Delegate<void(int)>;

TEST(Event, SameMethodOnSameReceiverIsOneHandler) {
  std::vector<std::string> calls;
  Listener a{&calls, "a"}, b{&calls, "b"};
  EXPECT_EQ(Handler::Of<&Listener::OnChanged>(&a), Handler::Of<&Listener::OnChanged>(&a));
  EXPECT_FALSE(Handler::Of<&Listener::OnChanged>(&a) == Handler::Of<&Listener::OnChanged>(&b));
  EXPECT_FALSE(Handler::Of<&Listener::OnChanged>(&a) == Handler::Of<&Listener::OnOther>(&a));
  EXPECT_EQ(Handler::Of<&FreeHandler>(), Handler::Of<&FreeHandler>());
  auto lambda = Handler::Lambda([](int) {});
  EXPECT_EQ(lambda, lambda);
  // Two lambdas with the same body still make different handlers, so a caller has to keep the
  // Handler itself to remove it later.
  EXPECT_FALSE(lambda == Handler::Lambda([](int) {}));
}

TEST(Event, RemoveTakesOutTheFirstEqualRegistrationOnly) {
  std::vector<std::string> calls;
  freeCalls = &calls;
  Listener a{&calls, "a"};
  Event<int> event;
  event.Add(Handler::Of<&Listener::OnChanged>(&a));
  event.Add(Handler::Of<&FreeHandler>());
  event.Add(Handler::Of<&Listener::OnChanged>(&a));
  event.Remove(Handler::Of<&Listener::OnChanged>(&a));
  event.Raise(1);
  // The list was a, free, a. Taking out the last a would give a before free, and taking out both
  // would leave free alone.
  EXPECT_EQ(calls, (std::vector<std::string>{"free:1", "a:1"}));

  // The process-wide idiom: removing before adding keeps exactly one registration.
  calls.clear();
  Event<int> once;
  for (int i = 0; i < 3; ++i) once.Resubscribe(Handler::Of<&Listener::OnChanged>(&a));
  once.Raise(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"a:2"}));
  once.Remove(Handler::Of<&FreeHandler>());  // absent: no effect
  EXPECT_EQ(once.Count(), 1u);
}

TEST(Event, RaiseWorksOnACopySoHandlersMayChangeTheList) {
  Event<int> event;
  std::vector<std::string> calls;
  Handler second = Handler::Lambda([&](int v) { calls.push_back("second:" + std::to_string(v)); });
  Handler late = Handler::Lambda([&](int v) { calls.push_back("late:" + std::to_string(v)); });
  // second and late are captured by reference, so they are declared first and must outlive the
  // raise.
  Handler first = Handler::Lambda([&](int v) {
    calls.push_back("first:" + std::to_string(v));
    event.Remove(second);  // still called in this raise
    event.Add(late);       // called from the next raise
  });
  event.Add(first);
  event.Add(second);
  event.Raise(1);
  // The raise copied first and second. By its end the event's own list holds first and late, which
  // is why late is silent here and second still ran.
  EXPECT_EQ(calls, (std::vector<std::string>{"first:1", "second:1"}));
  calls.clear();
  event.Remove(first);
  event.Raise(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"late:2"}));
}

TEST(Event, ScopedSubscriptionRemovesItsHandlerWhenDestroyed) {
  Event<int> event;
  int count = 0;
  {
    engine::ScopedSubscription<int> sub(event, Handler::Lambda([&](int) { ++count; }));
    event.Raise(0);
    engine::ScopedSubscription<int> moved = std::move(sub);
    event.Raise(0);
  }
  event.Raise(0);
  // One call before the move and one after it. A move that registered the handler again would give
  // 3, and one that dropped it would give 1.
  EXPECT_EQ(count, 2);
  EXPECT_TRUE(event.Empty());
}

// As a concept, a missing method yields false instead of a compile error, so its absence can be
// asserted below.
template <class T>
concept Raisable = requires(T t) {
  t.Raise(0);
};
template <class T>
concept Clearable = requires(T t) {
  t.Clear();
};

TEST(Event, ASinkSubscribesAndUnsubscribesButOnlyTheOwnerRaisesOrClears) {
  static_assert(Raisable<Event<int>> && Clearable<Event<int>>);
  static_assert(!Raisable<engine::EventSink<int>> && !Clearable<engine::EventSink<int>>);

  Event<int> event;
  const engine::EventSink<int> sink = event;
  std::vector<int> seen;
  const Handler handler = Handler::Lambda([&](int v) { seen.push_back(v); });
  sink.Add(handler);
  sink.Resubscribe(handler);
  EXPECT_EQ(sink.Count(), 1u);
  event.Raise(1);
  sink.Remove(handler);
  event.Raise(2);
  {
    engine::ScopedSubscription<int> sub(sink, handler);
    event.Raise(3);
  }
  event.Raise(4);
  // 2 falls after the Remove and 4 after the scoped subscription has ended, so neither is seen.
  EXPECT_EQ(seen, (std::vector<int>{1, 3}));
  EXPECT_TRUE(sink.Empty());
}

}  // namespace
