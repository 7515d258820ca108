#pragma once
// Java object handles and proxies.
//
// A JavaObject is a handle to an object on the Java side, made by JavaInterop::NewObject (or
// returned by a call). Calls go by method name with boxed arguments:
//
//   auto bridge = JavaInterop::NewObject("com.example.Bridge");
//   bool ok = bridge->Call("initialize", activity, configJson).AsBool();
//
// A JavaProxy is the other direction: an object of ours that implements a Java interface by
// name. The Java side calls its methods by name, with boxed arguments, from threads of its own,
// so a proxy's methods must be safe to run on any thread. Subclasses register their methods in
// the constructor (the table is read-only afterwards, so lookups need no lock) or override
// OnInvoke.
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "android/JavaValue.h"

namespace engine {

class JavaObject {
 public:
  virtual ~JavaObject() = default;
  JavaObject(const JavaObject&) = delete;
  JavaObject& operator=(const JavaObject&) = delete;

  const std::string& ClassName() const { return className_; }

  // Calls a method by name. Throws JavaException when the method does not exist, the arguments
  // do not fit it, or the Java side throws.
  JavaValue CallWith(std::string_view method, const JavaArgs& args);
  template <class... A>
  JavaValue Call(std::string_view method, A&&... args) {
    return CallWith(method, JavaArgs{JavaValue(std::forward<A>(args))...});
  }

 protected:
  explicit JavaObject(std::string className) : className_(std::move(className)) {}

 private:
  // The backend's call; any exception it lets out is turned into a JavaException.
  virtual JavaValue DoCall(std::string_view method, const JavaArgs& args) = 0;

  std::string className_;
};

class JavaProxy {
 public:
  using Method = std::function<JavaValue(const JavaArgs&)>;

  explicit JavaProxy(std::string interfaceName) : interfaceName_(std::move(interfaceName)) {}
  virtual ~JavaProxy() = default;
  JavaProxy(const JavaProxy&) = delete;
  JavaProxy& operator=(const JavaProxy&) = delete;

  // "com.example.Bridge$Listener": the Java interface this object implements.
  const std::string& InterfaceName() const { return interfaceName_; }

  // What the Java side does to call the proxy. Throws JavaException for an unknown method, and
  // wraps any other exception of the method in one with the same message, as a Java caller sees
  // an exception from the interface call.
  JavaValue Invoke(std::string_view method, const JavaArgs& args);
  bool HasMethod(std::string_view method) const;

 protected:
  // Registers a method; call from the constructor only.
  void AddMethod(std::string name, Method method);

 private:
  // Default: the registered methods. Override to dispatch by hand.
  virtual JavaValue OnInvoke(std::string_view method, const JavaArgs& args);

  std::string interfaceName_;
  std::map<std::string, Method, std::less<>> methods_;
};

}  // namespace engine
