/*
 * Exercises a Java backend purely through JavaInterop, so the same tests hold for whichever
 * backend the suite's factory installs. The first tests go from C++ to Java: objects, static
 * methods and fields, and the exact text of failures. The others go the opposite way, passing a
 * Listener to the Java bridge, which calls it back from its own threads. Listener records what
 * arrives, and the test reads the records after the bridge call has returned.
 */
#include "InteropContract.h"

#include <gmock/gmock.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace interop_test {
namespace {

using namespace engine;

// Implements com.test.Bridge$Listener.
class Listener final : public JavaProxy {
 public:
  // One counter for each thread and call index, 8 * 10000 = 80000 in all. The size is fixed here
  // because a vector of atomics cannot grow: its elements cannot be moved.
  Listener() : JavaProxy("com.test.Bridge$Listener"), calls(kHammerThreads * kHammerCalls) {
    AddMethod("onEvent", [this](const JavaArgs& a) {
      // Events arrive on threads of the Java side, and both lists must grow together so that equal
      // positions describe the same event.
      std::lock_guard lock(mutex);
      events.push_back(a.at(0).AsString() + "|" + a.at(1).AsString());
      threads.push_back(std::this_thread::get_id());
      return JavaValue();
    });
    AddMethod("buildSnapshot", [](const JavaArgs&) -> JavaValue { return "{\"v\":1}"; });
    AddMethod("fail", [](const JavaArgs&) -> JavaValue {
      throw std::runtime_error("Snapshot provider returned an empty snapshot.");
    });
    AddMethod("onCall", [this](const JavaArgs& a) {
      const int thread = a.at(0).AsInt(), index = a.at(1).AsInt();
      // A wrong index would write outside the vector, so it is counted instead and the test checks
      // that count at the end.
      if (thread < 0 || thread >= kHammerThreads || index < 0 || index >= kHammerCalls) {
        ++outOfRange;
      } else {
        // Thread 2 with index 5 lands in slot 2 * 10000 + 5 = 20005, so no two pairs within range
        // share a counter.
        ++calls[static_cast<std::size_t>(thread * kHammerCalls + index)];
      }
      return JavaValue();
    });
  }
  // Guards events and threads. The counters are atomic and do without it, which lets the hammer
  // calls really overlap.
  std::mutex mutex;
  std::vector<std::string> events;
  std::vector<std::thread::id> threads;
  std::vector<std::atomic<int>> calls;
  std::atomic<int> outOfRange{0};
};

TEST_P(JavaInteropContract, CreatesObjectsAndCallsMethodsByName) {
  auto counter = JavaInterop::NewObject("com.test.Counter", 40);
  ASSERT_NE(counter, nullptr);
  EXPECT_EQ(counter->ClassName(), "com.test.Counter");
  // An int argument widens to a long parameter, as in Java.
  EXPECT_EQ(counter->Call("add", 2).AsLong(), 42);
  // The object keeps its total between calls: 40 + 2 = 42, then 42 + 8 = 50, which makes the half
  // 25.
  EXPECT_EQ(counter->Call("add", JavaValue::Long(8)).AsLong(), 50);
  EXPECT_DOUBLE_EQ(counter->Call("half").AsDouble(), 25.0);
  EXPECT_FALSE(counter->Call("isZero").AsBool());
  EXPECT_TRUE(counter->Call("nothing").IsNull());
  counter->Call("setLabel", "coins");
  EXPECT_EQ(counter->Call("label").AsString(), "coins");
  counter->Call("setLabel", nullptr);  // a String parameter takes null
  EXPECT_EQ(counter->Call("label").AsString(), "<null>");
  // Objects are separate instances.
  EXPECT_EQ(JavaInterop::NewObject("com.test.Counter")->Call("add", 1).AsLong(), 1);
  EXPECT_EQ(JavaInterop::CallStatic("com.test.Math", "twice", 21).AsInt(), 42);
}

// The handle read from a static field is passed on to a second object, which must see the same
// Java object behind it. Null is accepted in its place.
TEST_P(JavaInteropContract, StaticFieldsHandOutObjectsThatPassBackAsArguments) {
  auto handle = JavaInterop::GetStaticField("com.test.Player", "currentActivity").AsObject();
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(handle->Call("label").AsString(), "activity");
  auto bridge = JavaInterop::NewObject("com.test.Bridge");
  EXPECT_EQ(bridge->Call("labelOf", handle).AsString(), "activity");
  EXPECT_EQ(bridge->Call("labelOf", nullptr).AsString(), "none");
}

TEST_P(JavaInteropContract, FailuresAreJavaExceptionsThatSayWhatWentWrong) {
  auto counter = JavaInterop::NewObject("com.test.Counter");
  // Messages are compared in full, so each backend must word them alike, including the list of
  // expected types and the arguments as given.
  const struct {
    const char* name;
    std::function<void()> call;
    std::string message;
  } rows[] = {
      {"class not found", [] { JavaInterop::NewObject("com.test.Missing"); }, "class not found: com.test.Missing"},
      {"no constructor", [] { JavaInterop::NewObject("com.test.Player"); }, "constructor not found: com.test.Player"},
      {"method not found", [&] { counter->Call("subtract", 1); }, "method not found: com.test.Counter.subtract"},
      {"static method not found", [] { JavaInterop::CallStatic("com.test.Math", "thrice", 1); },
       "method not found: com.test.Math.thrice"},
      {"too many arguments", [&] { counter->Call("add", 1, 2); },
       "wrong arguments for com.test.Counter.add: expected (long), got (1, 2)"},
      {"wrong kind", [&] { counter->Call("add", "one"); },
       "wrong arguments for com.test.Counter.add: expected (long), got (\"one\")"},
      {"thrown by the Java side", [&] { counter->Call("crash"); }, "java.lang.IllegalStateException: not ready"},
      {"static field not found", [] { JavaInterop::GetStaticField("com.test.Player", "nope"); },
       "field not found: com.test.Player.nope"},
      {"static of a missing class", [] { JavaInterop::GetStaticField("com.test.Nope", "x"); },
       "class not found: com.test.Nope"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    try {
      row.call();
      // Reached only when the call did not throw; it records the failure and lets the remaining
      // rows run.
      ADD_FAILURE() << "no exception";
    } catch (const JavaException& e) {
      EXPECT_EQ(std::string(e.what()), row.message);
    }
  }
}

TEST_P(JavaInteropContract, TheJavaSideCallsProxiesByNameFromItsOwnThreads) {
  auto bridge = JavaInterop::NewObject("com.test.Bridge");
  auto listener = std::make_shared<Listener>();
  bridge->Call("attach", listener);
  bridge->Call("fireFromWorker", "BootstrapReady", "{\"userId\":\"u1\"}");
  bridge->Call("fireFromWorker", "SdkLog", "{}");
  // The list is read without the lock, which relies on fireFromWorker returning only after
  // delivery. The check must stop the test on failure, as the lines below index into the list.
  ASSERT_EQ(listener->events.size(), 2u);
  EXPECT_EQ(listener->events[0], "BootstrapReady|{\"userId\":\"u1\"}");
  EXPECT_EQ(listener->events[1], "SdkLog|{}");
  EXPECT_NE(listener->threads[0], std::this_thread::get_id());
  // Results go back with the type the Java caller declared; a failure reaches it as an exception.
  EXPECT_EQ(bridge->Call("snapshotOf", listener).AsString(), "{\"v\":1}");
  try {
    bridge->Call("failThrough", listener);
    ADD_FAILURE() << "no exception";
  } catch (const JavaException& e) {
    // Only part of the text is compared, because a backend may put the Java exception's class name
    // in front of it.
    EXPECT_THAT(e.what(), ::testing::HasSubstr("Snapshot provider returned an empty snapshot."));
  }
}

TEST_P(JavaInteropContract, AProxyCalledFromEightThreadsAtOnceGetsEveryCallExactlyOnce) {
  auto bridge = JavaInterop::NewObject("com.test.Bridge");
  auto listener = std::make_shared<Listener>();
  bridge->Call("attach", listener);
  // The counters are read right afterwards, so hammer has to return only once its threads are
  // done.
  bridge->Call("hammer", kHammerThreads, kHammerCalls);
  int missing = 0, repeated = 0;
  for (const auto& count : listener->calls) {
    // Each comparison adds 0 or 1. Lost and repeated calls are counted apart, since in a plain
    // total of 80000 one of each would cancel out.
    missing += count.load() == 0;
    repeated += count.load() > 1;
  }
  EXPECT_EQ(missing, 0);
  EXPECT_EQ(repeated, 0);
  EXPECT_EQ(listener->outOfRange.load(), 0);
}

}  // namespace
}  // namespace interop_test
