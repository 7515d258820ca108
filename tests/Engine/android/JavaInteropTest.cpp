#include "android/JavaInterop.h"

#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>
#include <thread>

#include "android/JavaClassRegistry.h"

namespace {

using namespace engine;

struct Counter {
  std::int64_t total = 0;
  std::string label;
};

// A stand-in for a native class that calls back through a listener proxy on its own thread.
struct Bridge {
  std::shared_ptr<JavaProxy> listener;
};

class Listener final : public JavaProxy {
 public:
  Listener() : JavaProxy("com.test.Bridge$Listener") {
    AddMethod("onEvent", [this](const JavaArgs& a) {
      std::lock_guard lock(mutex);
      events.push_back(a.at(0).AsString() + "|" + a.at(1).AsString());
      threads.push_back(std::this_thread::get_id());
      return JavaValue();
    });
    AddMethod("buildSnapshot", [](const JavaArgs&) -> JavaValue { return "{\"v\":1}"; });
    AddMethod("fail", [](const JavaArgs&) -> JavaValue { throw std::runtime_error("Snapshot provider returned an empty snapshot."); });
  }
  std::mutex mutex;
  std::vector<std::string> events;
  std::vector<std::thread::id> threads;
};

class JavaInteropTest : public ::testing::Test {
 protected:
  JavaInteropTest() {
    JavaInterop::SetBackend(registry);
    registry->Define<Counter>("com.test.Counter")
        .Constructor([](const JavaArgs& a) {
          auto c = std::make_shared<Counter>();
          if (!a.empty()) c->total = a[0].AsLong();
          return c;
        })
        .Method("add", {JavaType::Long}, [](Counter& c, const JavaArgs& a) { return JavaValue::Long(c.total += a[0].AsLong()); })
        .Method("setLabel", {JavaType::String}, [](Counter& c, const JavaArgs& a) {
          c.label = a[0].IsNull() ? "<null>" : a[0].AsString();
          return JavaValue();
        })
        .Method("label", [](Counter& c, const JavaArgs&) { return JavaValue(c.label); })
        .Method("half", [](Counter& c, const JavaArgs&) { return JavaValue(double(c.total) / 2); })
        .Method("isZero", [](Counter& c, const JavaArgs&) { return JavaValue(c.total == 0); })
        .Method("nothing", [](Counter&, const JavaArgs&) { return JavaValue(); })
        .Method("crash", [](Counter&, const JavaArgs&) -> JavaValue {
          throw std::runtime_error("java.lang.IllegalStateException: not ready");
        });
    registry->Define<Bridge>("com.test.Bridge")
        .Constructor([](const JavaArgs&) { return std::make_shared<Bridge>(); })
        .Method("attach", {JavaType::Proxy}, [](Bridge& b, const JavaArgs& a) {
          b.listener = a[0].AsProxy();
          return JavaValue();
        })
        .Method("labelOf", {JavaType::Object}, [](Bridge&, const JavaArgs& a) {
          auto counter = JavaClassRegistry::InstanceOf<Counter>(a[0].AsObject());
          return JavaValue(counter ? counter->label : "none");
        })
        .Method("fireFromWorker", {JavaType::String, JavaType::String}, [](Bridge& b, const JavaArgs& a) {
          std::thread worker([&] { b.listener->Invoke("onEvent", {a[0], a[1]}); });
          worker.join();
          return JavaValue();
        });
    registry->Define("com.test.Player").StaticField("currentActivity", [this] {
      return JavaValue(registry->Wrap("com.test.Counter", activity));
    });
    registry->Define("com.test.Math").StaticMethod("twice", [](const JavaArgs& a) { return JavaValue(a.at(0).AsInt() * 2); });
  }
  ~JavaInteropTest() override { JavaInterop::SetBackend(nullptr); }

  std::shared_ptr<JavaClassRegistry> registry = std::make_shared<JavaClassRegistry>();
  std::shared_ptr<Counter> activity = std::make_shared<Counter>(Counter{7, "activity"});
};

TEST_F(JavaInteropTest, CreatesObjectsAndCallsMethodsByName) {
  auto counter = JavaInterop::NewObject("com.test.Counter", 40);
  ASSERT_NE(counter, nullptr);
  EXPECT_EQ(counter->ClassName(), "com.test.Counter");
  // An int argument widens to a long parameter, as in Java.
  EXPECT_EQ(counter->Call("add", 2).AsLong(), 42);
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

TEST_F(JavaInteropTest, ReadsStaticFieldsAsObjectHandles) {
  auto handle = JavaInterop::GetStaticField("com.test.Player", "currentActivity").AsObject();
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(handle->Call("label").AsString(), "activity");
  EXPECT_EQ(JavaClassRegistry::InstanceOf<Counter>(handle), activity);
  // Handles can be passed back as arguments and unwrapped by the stand-in.
  auto bridge = JavaInterop::NewObject("com.test.Bridge");
  EXPECT_EQ(bridge->Call("labelOf", handle).AsString(), "activity");
  EXPECT_EQ(bridge->Call("labelOf", nullptr).AsString(), "none");
}

TEST_F(JavaInteropTest, FailuresAreJavaExceptionsThatSayWhatWentWrong) {
  auto counter = JavaInterop::NewObject("com.test.Counter");
  const struct {
    const char* name;
    std::function<void()> call;
    std::string message;
  } rows[] = {
      {"class not found", [] { JavaInterop::NewObject("com.test.Missing"); }, "class not found: com.test.Missing"},
      {"no constructor", [] { JavaInterop::NewObject("com.test.Player"); }, "constructor not found: com.test.Player"},
      {"method not found", [&] { counter->Call("subtract", 1); }, "method not found: com.test.Counter.subtract"},
      {"too many arguments", [&] { counter->Call("add", 1, 2); },
       "wrong arguments for com.test.Counter.add: expected (long), got (1, 2)"},
      {"wrong kind", [&] { counter->Call("add", "one"); },
       "wrong arguments for com.test.Counter.add: expected (long), got (\"one\")"},
      {"wrong kind read by the method", [] { JavaInterop::CallStatic("com.test.Math", "twice", true); },
       "wrong argument: expected int, got true"},
      {"thrown by the Java side", [&] { counter->Call("crash"); }, "java.lang.IllegalStateException: not ready"},
      {"static field not found", [] { JavaInterop::GetStaticField("com.test.Player", "nope"); },
       "field not found: com.test.Player.nope"},
      {"static of a missing class", [] { JavaInterop::GetStaticField("com.test.Nope", "x"); }, "class not found: com.test.Nope"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    try {
      row.call();
      ADD_FAILURE() << "no exception";
    } catch (const JavaException& e) {
      EXPECT_EQ(std::string(e.what()), row.message);
    }
  }
  EXPECT_THROW(JavaValue().AsString(), JavaException);
  EXPECT_EQ(JavaValue().AsObject(), nullptr);
}

TEST_F(JavaInteropTest, TheJavaSideCallsProxiesByNameFromItsOwnThreads) {
  auto bridge = JavaInterop::NewObject("com.test.Bridge");
  auto listener = std::make_shared<Listener>();
  bridge->Call("attach", listener);
  bridge->Call("fireFromWorker", "BootstrapReady", "{\"userId\":\"u1\"}");
  bridge->Call("fireFromWorker", "SdkLog", "{}");
  ASSERT_EQ(listener->events.size(), 2u);
  EXPECT_EQ(listener->events[0], "BootstrapReady|{\"userId\":\"u1\"}");
  EXPECT_EQ(listener->events[1], "SdkLog|{}");
  EXPECT_NE(listener->threads[0], std::this_thread::get_id());

  EXPECT_EQ(listener->InterfaceName(), "com.test.Bridge$Listener");
  EXPECT_EQ(listener->Invoke("buildSnapshot", {}).AsString(), "{\"v\":1}");
  EXPECT_TRUE(listener->HasMethod("onEvent"));
  try {
    listener->Invoke("fail", {});
    ADD_FAILURE() << "no exception";
  } catch (const JavaException& e) {
    EXPECT_STREQ(e.what(), "Snapshot provider returned an empty snapshot.");
  }
  EXPECT_THROW(listener->Invoke("onOther", {}), JavaException);
  // A proxy method that gets the wrong arguments fails like any Java call would.
  EXPECT_THROW(listener->Invoke("onEvent", {JavaValue(1)}), std::exception);
}

TEST_F(JavaInteropTest, RegistryIsSafeToFillAndCallFromManyThreads) {
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        try {
          registry->Define<Counter>("com.test.Extra" + std::to_string(t))
              .Constructor([](const JavaArgs&) { return std::make_shared<Counter>(); })
              .Method("add", [](Counter& c, const JavaArgs& a) { return JavaValue::Long(c.total += a[0].AsLong()); });
          auto c = JavaInterop::NewObject("com.test.Extra" + std::to_string(t));
          if (c->Call("add", i).AsLong() != i) ++failures;
          if (JavaInterop::NewObject("com.test.Counter", 1)->Call("add", 1).AsLong() != 2) ++failures;
        } catch (const JavaException&) {
          ++failures;
        }
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
}

TEST(JavaInteropDefaults, TheDesktopRegistryIsTheDefaultBackend) {
  JavaInterop::SetBackend(nullptr);
  EXPECT_EQ(JavaInterop::Backend(), JavaClassRegistry::Shared());
  JavaClassRegistry::Shared()->Define("com.test.Version").StaticField("NAME", [] { return JavaValue("1.2"); });
  EXPECT_EQ(JavaInterop::GetStaticField("com.test.Version", "NAME").AsString(), "1.2");
  JavaClassRegistry::Shared()->RemoveClass("com.test.Version");
  EXPECT_FALSE(JavaClassRegistry::Shared()->HasClass("com.test.Version"));
}

}  // namespace
