#include "android/JavaObject.h"

namespace engine {

JavaValue JavaObject::CallWith(std::string_view method, const JavaArgs& args) {
  try {
    return DoCall(method, args);
  } catch (const JavaException&) {
    throw;
  } catch (const std::exception& e) {
    throw JavaException(e.what());
  }
}

JavaValue JavaProxy::Invoke(std::string_view method, const JavaArgs& args) {
  try {
    return OnInvoke(method, args);
  } catch (const JavaException&) {
    throw;
  } catch (const std::exception& e) {
    throw JavaException(e.what());
  }
}

bool JavaProxy::HasMethod(std::string_view method) const { return methods_.find(method) != methods_.end(); }

void JavaProxy::AddMethod(std::string name, Method method) {
  methods_.insert_or_assign(std::move(name), std::move(method));
}

// The method table is read without a lock, which holds only while AddMethod stays confined to
// constructors.
JavaValue JavaProxy::OnInvoke(std::string_view method, const JavaArgs& args) {
  auto it = methods_.find(method);
  if (it == methods_.end()) throw JavaException("method not found: " + interfaceName_ + "." + std::string(method));
  return it->second(args);
}

}  // namespace engine
