// The JNI backend against a real JVM, created here through the invocation API with the Java test
// classes (and the backend's own Java part) on its class path.
#include "android/JniBackend.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "InteropContract.h"

namespace {

using namespace engine;
using interop_test::JavaInteropContract;

// One VM per process: a JVM cannot be created again after it is destroyed, so it lives until exit.
JavaVM* TestVm() {
  static JavaVM* const vm = [] {
    std::string classPath = "-Djava.class.path=" QUARVEL_INTEROP_CLASSPATH;
    std::string options[] = {
        classPath,
        "-Xrs",  // the VM leaves SIGINT, SIGTERM and SIGQUIT to the test runner
        "-Xmx128m",
        "-XX:+UseSerialGC",         // one collector thread: steady on a two-core machine
        "-XX:TieredStopAtLevel=1",  // the quick compiler only
        "-XX:-UsePerfData",
    };
    std::vector<JavaVMOption> vmOptions;
    for (auto& o : options) vmOptions.push_back(JavaVMOption{o.data(), nullptr});
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_10;
    args.nOptions = static_cast<jint>(vmOptions.size());
    args.options = vmOptions.data();
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* created = nullptr;
    JNIEnv* env = nullptr;
    if (JNI_CreateJavaVM(&created, reinterpret_cast<void**>(&env), &args) != JNI_OK)
      return static_cast<JavaVM*>(nullptr);
    return created;
  }();
  return vm;
}

std::shared_ptr<JniBackend> Backend() {
  static const std::shared_ptr<JniBackend> backend = [] {
    JavaVM* vm = TestVm();
    if (!vm) throw std::runtime_error("cannot create the Java VM");
    return std::make_shared<JniBackend>(vm);
  }();
  return backend;
}

INSTANTIATE_TEST_SUITE_P(Jni, JavaInteropContract,
                         ::testing::Values(interop_test::Backend{
                             "Jvm", [] { return std::shared_ptr<JavaBackend>(Backend()); }}),
                         interop_test::BackendName);

class JniBackendTest : public ::testing::Test {
 protected:
  JniBackendTest() { JavaInterop::SetBackend(Backend()); }
  ~JniBackendTest() override { JavaInterop::SetBackend(nullptr); }
};

TEST_F(JniBackendTest, TextCrossesAsRealUtf8BothWays) {
  const std::string texts[] = {"", "plain", "h\xC3\xA9llo, \xE4\xB8\x96\xE7\x95\x8C", "party \xF0\x9F\x8E\x89",
                               std::string("nul\0inside", 10)};
  for (const auto& text : texts) {
    SCOPED_TRACE(text);
    EXPECT_EQ(JavaInterop::CallStatic("com.test.Math", "echo", text).AsString(), text);
  }
  // On the Java side a character outside the BMP is two UTF-16 units, as it must be.
  EXPECT_EQ(JavaInterop::CallStatic("com.test.Math", "utf16Length", "a\xF0\x9F\x8E\x89").AsInt(), 3);
  // Bytes that are not UTF-8 arrive as replacement characters, never as a broken string.
  EXPECT_EQ(JavaInterop::CallStatic("com.test.Math", "echo", "a\xFF").AsString(), "a\xEF\xBF\xBD");
}

TEST_F(JniBackendTest, OverloadsResolveByArgumentKindAsJavaWould) {
  auto counter = JavaInterop::NewObject("com.test.Counter");
  auto bridge = JavaInterop::NewObject("com.test.Bridge");
  const struct {
    const char* name;
    JavaValue argument;
    const char* picked;
  } rows[] = {
      {"int", JavaValue(1), "int"},
      {"long", JavaValue::Long(1), "long"},
      {"double", JavaValue(2.5), "double"},
      {"String", JavaValue("x"), "String"},
      {"an object of that class", JavaValue(counter), "Counter"},
      {"another object", JavaValue(bridge), "Object"},
      {"a boolean, boxed", JavaValue(true), "Object"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(JavaInterop::CallStatic("com.test.Math", "pick", row.argument).AsString(), row.picked);
  }
  // Boxed parameters take their primitive, and null.
  EXPECT_EQ(JavaInterop::CallStatic("com.test.Math", "boxed", true, 3).AsString(), "true/3");
  EXPECT_EQ(JavaInterop::CallStatic("com.test.Math", "boxed", nullptr, nullptr).AsString(), "null/null");
  // Boxed results unbox.
  EXPECT_EQ(JavaInterop::CallStatic("com.test.Math", "boxedInt"), JavaValue(5));
  EXPECT_TRUE(JavaInterop::CallStatic("com.test.Math", "nothingBoxed").IsNull());
  // A constructor that takes no such arguments says which ones it takes.
  try {
    JavaInterop::NewObject("com.test.Counter", "x");
    ADD_FAILURE() << "no exception";
  } catch (const JavaException& e) {
    EXPECT_THAT(e.what(), ::testing::StartsWith("wrong arguments for new com.test.Counter: expected "));
    EXPECT_THAT(e.what(), ::testing::HasSubstr("(long)"));
  }
}

TEST_F(JniBackendTest, NativeThreadsTheVmHasNeverSeenCanCall) {
  auto counter = JavaInterop::NewObject("com.test.Counter");
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([counter] {
      for (int i = 0; i < 250; ++i) counter->Call("label");
      JavaInterop::NewObject("com.test.Counter", 1)->Call("add", 1);
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(JavaInterop::NewObject("com.test.Counter", 1)->Call("add", 1).AsLong(), 2);
}

TEST_F(JniBackendTest, ReferencesAreReleasedWhenTheirOwnersLetGo) {
  // A handle's global reference goes with the last handle.
  {
    auto counter = JavaInterop::NewObject("com.test.Counter");
    JavaInterop::CallStatic("com.test.Bridge", "watch", counter);
  }
  EXPECT_TRUE(JavaInterop::CallStatic("com.test.Bridge", "watchedIsCollected").AsBool());

  // A proxy is held by the Java side while it is attached, and let go once Java collects it.
  struct Quiet final : JavaProxy {
    Quiet() : JavaProxy("com.test.Bridge$Listener") {}
  };
  auto proxy = std::make_shared<Quiet>();
  auto bridge = JavaInterop::NewObject("com.test.Bridge");
  bridge->Call("attach", proxy);
  EXPECT_GT(proxy.use_count(), 1);
  bridge->Call("detach");
  for (int i = 0; i < 50 && proxy.use_count() > 1; ++i) {
    JavaInterop::CallStatic("com.test.Bridge", "collectGarbage");
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(proxy.use_count(), 1);
}

TEST_F(JniBackendTest, AProxyMethodTheObjectLacksOrAWrongResultFailsOnTheJavaSide) {
  struct Partial final : JavaProxy {
    Partial() : JavaProxy("com.test.Bridge$Listener") {
      AddMethod("fail", [](const JavaArgs&) -> JavaValue { return "not a boolean"; });
    }
  };
  auto bridge = JavaInterop::NewObject("com.test.Bridge");
  auto proxy = std::make_shared<Partial>();
  const struct {
    const char* method;
    const char* message;
  } rows[] = {
      {"snapshotOf", "java.lang.RuntimeException: method not found: com.test.Bridge$Listener.buildSnapshot"},
      {"failThrough",
       "java.lang.RuntimeException: wrong result of com.test.Bridge$Listener.fail: expected boolean, got \"not a "
       "boolean\""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.method);
    try {
      bridge->Call(row.method, proxy);
      ADD_FAILURE() << "no exception";
    } catch (const JavaException& e) {
      EXPECT_STREQ(e.what(), row.message);
    }
  }
  // A proxy of an interface that does not exist fails before the call.
  struct Stray final : JavaProxy {
    Stray() : JavaProxy("com.test.Bridge$Nope") {}
  };
  EXPECT_THROW(bridge->Call("attach", std::make_shared<Stray>()), JavaException);
}

}  // namespace
