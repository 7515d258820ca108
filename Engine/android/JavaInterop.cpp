#include "android/JavaInterop.h"

#include <mutex>

#include "android/JavaClassRegistry.h"

namespace engine {
namespace {

struct BackendSlot {
  std::mutex mutex;
  std::shared_ptr<JavaBackend> backend;
};

// The process's, not a runtime's: the platform's Java side (one virtual machine per process on a
// phone) is chosen before the runtime exists and is called from the SDK's worker threads too.
BackendSlot& Slot() {
  static BackendSlot slot;
  return slot;
}

// Failures of the backend's own code reach callers as JavaException like everything else.
template <class F>
auto Guard(F&& f) -> decltype(f()) {
  try {
    return f();
  } catch (const JavaException&) {
    throw;
  } catch (const std::exception& e) {
    throw JavaException(e.what());
  }
}

}  // namespace

// Returns an owning pointer, so a call in progress keeps its backend alive while SetBackend
// installs another.
std::shared_ptr<JavaBackend> JavaInterop::Backend() {
  auto& s = Slot();
  std::lock_guard lock(s.mutex);
  // An empty slot stands for the default and is resolved at each call, so SetBackend(null) needs
  // no special case.
  if (s.backend) return s.backend;
  return JavaClassRegistry::Shared();
}

void JavaInterop::SetBackend(std::shared_ptr<JavaBackend> backend) {
  auto& s = Slot();
  std::lock_guard lock(s.mutex);
  s.backend = std::move(backend);
}

std::shared_ptr<JavaObject> JavaInterop::NewObjectWith(std::string_view className, const JavaArgs& args) {
  auto backend = Backend();
  return Guard([&] { return backend->NewObject(className, args); });
}

JavaValue JavaInterop::GetStaticField(std::string_view className, std::string_view field) {
  auto backend = Backend();
  return Guard([&] { return backend->GetStaticField(className, field); });
}

JavaValue JavaInterop::CallStaticWith(std::string_view className, std::string_view method, const JavaArgs& args) {
  auto backend = Backend();
  return Guard([&] { return backend->CallStatic(className, method, args); });
}

}  // namespace engine
