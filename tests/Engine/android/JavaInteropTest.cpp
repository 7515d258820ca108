#include "android/JavaInterop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "InteropContract.h"
#include "RegistryDoubles.h"
#include "android/JavaClassRegistry.h"

namespace {

using namespace engine;
using interop_test::Counter;
using interop_test::JavaInteropContract;

// The factory builds new doubles each time it is called, and the contract's SetUp calls it for
// each test, so no state carries over between tests.
INSTANTIATE_TEST_SUITE_P(DesktopRegistry, JavaInteropContract,
                         ::testing::Values(interop_test::Backend{
                             "Registry", [] { return interop_test::MakeRegistryDoubles().registry; }}),
                         interop_test::BackendName);

// What only the desktop registry does: hand the stand-in its own C++ objects back, and let
// methods without a parameter list check their arguments themselves.
class JavaClassRegistryTest : public ::testing::Test {
 protected:
  JavaClassRegistryTest() { JavaInterop::SetBackend(doubles.registry); }
  ~JavaClassRegistryTest() override { JavaInterop::SetBackend(nullptr); }

  interop_test::RegistryDoubles doubles = interop_test::MakeRegistryDoubles();
};

TEST_F(JavaClassRegistryTest, HandlesUnwrapToTheStandInsOwnObjects) {
  auto handle = JavaInterop::GetStaticField("com.test.Player", "currentActivity").AsObject();
  // The two must be the same object, not merely equal ones, so a test can inspect what the code
  // under test changed through the handle.
  EXPECT_EQ(JavaClassRegistry::InstanceOf<Counter>(handle), doubles.activity);
  // A null object gives a null handle, whereas an unknown class name throws even when the object
  // is valid.
  EXPECT_EQ(doubles.registry->Wrap("com.test.Counter", nullptr), nullptr);
  EXPECT_THROW(doubles.registry->Wrap("com.test.Nope", doubles.activity), JavaException);
}

TEST_F(JavaClassRegistryTest, AMethodWithoutParameterListReportsTheArgumentItCannotRead) {
  try {
    JavaInterop::CallStatic("com.test.Math", "twice", true);
    ADD_FAILURE() << "no exception";
  } catch (const JavaException& e) {
    // The method runs and fails on reading its argument, so the message names neither class nor
    // method, unlike the one for a declared parameter list.
    EXPECT_STREQ(e.what(), "wrong argument: expected int, got true");
  }
  // Null has no text to read and throws, but it is a valid object reference and comes back as a
  // null pointer.
  EXPECT_THROW(JavaValue().AsString(), JavaException);
  EXPECT_EQ(JavaValue().AsObject(), nullptr);
}

class Snapshotter final : public JavaProxy {
 public:
  Snapshotter() : JavaProxy("com.test.Bridge$Listener") {
    AddMethod("buildSnapshot", [](const JavaArgs&) -> JavaValue { return "{\"v\":1}"; });
    // Throws an ordinary C++ exception; Invoke must turn it into a JavaException with the same
    // text, the one type that callers catch.
    AddMethod("fail", [](const JavaArgs&) -> JavaValue {
      throw std::runtime_error("Snapshot provider returned an empty snapshot.");
    });
    AddMethod("onEvent", [](const JavaArgs& a) -> JavaValue { return a.at(0).AsString(); });
  }
};

TEST(JavaProxyTest, InvokesRegisteredMethodsByNameAndWrapsTheirFailures) {
  Snapshotter proxy;
  EXPECT_EQ(proxy.InterfaceName(), "com.test.Bridge$Listener");
  EXPECT_EQ(proxy.Invoke("buildSnapshot", {}).AsString(), "{\"v\":1}");
  EXPECT_TRUE(proxy.HasMethod("onEvent"));
  try {
    proxy.Invoke("fail", {});
    ADD_FAILURE() << "no exception";
  } catch (const JavaException& e) {
    EXPECT_STREQ(e.what(), "Snapshot provider returned an empty snapshot.");
  }
  EXPECT_THROW(proxy.Invoke("onOther", {}), JavaException);
  // A proxy method that gets the wrong arguments fails like any Java call would.
  EXPECT_THROW(proxy.Invoke("onEvent", {JavaValue(1)}), std::exception);
}

TEST_F(JavaClassRegistryTest, IsSafeToFillAndCallFromManyThreads) {
  auto& registry = doubles.registry;
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        try {
          // Each thread redefines a class of its own in each round, while lookups of the shared
          // com.test.Counter go on in the other threads.
          registry->Define<Counter>("com.test.Extra" + std::to_string(t))
              .Constructor([](const JavaArgs&) { return std::make_shared<Counter>(); })
              .Method("add", [](Counter& c, const JavaArgs& a) { return JavaValue::Long(c.total += a[0].AsLong()); });
          auto c = JavaInterop::NewObject("com.test.Extra" + std::to_string(t));
          // Each new object starts at 0, so adding i must give exactly i; anything else would mean
          // that state leaked from another object.
          if (c->Call("add", i).AsLong() != i) ++failures;
          if (JavaInterop::NewObject("com.test.Counter", 1)->Call("add", 1).AsLong() != 2) ++failures;
        } catch (const JavaException&) {
          // Counted here because an exception leaving a thread function would end the process.
          ++failures;
        }
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
}

TEST(JavaInteropDefaults, TheDesktopRegistryIsTheDefaultBackend) {
  // Null does not leave interop without a backend: it selects the shared registry.
  JavaInterop::SetBackend(nullptr);
  EXPECT_EQ(JavaInterop::Backend(), JavaClassRegistry::Shared());
  JavaClassRegistry::Shared()->Define("com.test.Version").StaticField("NAME", [] { return JavaValue("1.2"); });
  EXPECT_EQ(JavaInterop::GetStaticField("com.test.Version", "NAME").AsString(), "1.2");
  // The shared registry outlives this test, so the class is taken out again to keep it from later
  // ones.
  JavaClassRegistry::Shared()->RemoveClass("com.test.Version");
  EXPECT_FALSE(JavaClassRegistry::Shared()->HasClass("com.test.Version"));
}

}  // namespace
