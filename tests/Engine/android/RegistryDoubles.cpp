/*
 * Builds a desktop class registry in which C++ lambdas answer for four Java class names.
 * Constructors make the shared C++ instances, and the methods receive that instance together with
 * the Java arguments. Bridge covers the way back from Java: it calls a proxy, either one stored
 * earlier by attach or one passed as an argument, from the calling thread or from workers. The
 * registry and the activity counter are returned together, so a test can look at the same counter
 * that the Player static field wraps.
 */
#include "RegistryDoubles.h"

#include <stdexcept>
#include <thread>
#include <vector>

namespace interop_test {

using namespace engine;

namespace {

struct Bridge {
  std::shared_ptr<JavaProxy> listener;
};

}  // namespace

RegistryDoubles MakeRegistryDoubles() {
  // The activity counter starts with a total of 7 and the label "activity", values a test can
  // recognise when it reads currentActivity.
  RegistryDoubles doubles{std::make_shared<JavaClassRegistry>(), std::make_shared<Counter>(Counter{7, "activity"})};
  auto& registry = *doubles.registry;
  registry.Define<Counter>("com.test.Counter")
      .Constructor([](const JavaArgs& a) {
        auto c = std::make_shared<Counter>();
        // With no argument the total stays at its member default of 0.
        if (!a.empty()) c->total = a[0].AsLong();
        return c;
      })
      .Method("add", {JavaType::Long},
              [](Counter& c, const JavaArgs& a) { return JavaValue::Long(c.total += a[0].AsLong()); })
      .Method("setLabel", {JavaType::String},
              [](Counter& c, const JavaArgs& a) {
                // A null string becomes visible text, so a null argument can be told from an empty
                // one.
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
  registry.Define<Bridge>("com.test.Bridge")
      .Constructor([](const JavaArgs&) { return std::make_shared<Bridge>(); })
      .Method("attach", {JavaType::Proxy},
              [](Bridge& b, const JavaArgs& a) {
                b.listener = a[0].AsProxy();
                return JavaValue();
              })
      .Method("labelOf", {JavaType::Object},
              [](Bridge&, const JavaArgs& a) {
                // A null result is answered with "none" instead of being dereferenced.
                auto counter = JavaClassRegistry::InstanceOf<Counter>(a[0].AsObject());
                return JavaValue(counter ? counter->label : "none");
              })
      .Method("fireFromWorker", {JavaType::String, JavaType::String},
              [](Bridge& b, const JavaArgs& a) {
                // The worker borrows b and the arguments by reference, which holds because the
                // join comes before the lambda returns. A listener must have been attached first.
                std::thread worker([&] { b.listener->Invoke("onEvent", {a[0], a[1]}); });
                worker.join();
                return JavaValue();
              })
      .Method("snapshotOf", {JavaType::Proxy},
              [](Bridge&, const JavaArgs& a) { return a[0].AsProxy()->Invoke("buildSnapshot", {}); })
      .Method("failThrough", {JavaType::Proxy},
              [](Bridge&, const JavaArgs& a) { return a[0].AsProxy()->Invoke("fail", {}); })
      .Method("hammer", {JavaType::Int, JavaType::Int}, [](Bridge& b, const JavaArgs& a) {
        const int calls = a[1].AsInt();
        std::vector<std::thread> workers;
        for (int t = 0; t < a[0].AsInt(); ++t) {
          // The thread number is captured by value because the loop goes on changing t while
          // workers run. With arguments 3 and 100 the listener gets 300 calls, each with its own
          // pair (t, i).
          workers.emplace_back([&b, t, calls] {
            for (int i = 0; i < calls; ++i) b.listener->Invoke("onCall", {t, i});
          });
        }
        for (auto& w : workers) w.join();
        return JavaValue();
      });
  registry.Define("com.test.Player")
      .StaticField("currentActivity", [registry = doubles.registry.get(), activity = doubles.activity] {
        return JavaValue(registry->Wrap("com.test.Counter", activity));
      });
  registry.Define("com.test.Math").StaticMethod("twice", [](const JavaArgs& a) {
    return JavaValue(a.at(0).AsInt() * 2);
  });
  return doubles;
}

}  // namespace interop_test
