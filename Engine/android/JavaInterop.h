#pragma once
// The Java interop facade and its platform seam.
//
// Game code and the SDK layer reach Java only through JavaInterop: create an object by class
// name, read a static field, call a static method. Behind it sits one JavaBackend:
//
//   - desktop: JavaClassRegistry, filled by the native stand-in with classes written in C++;
//   - Android: JniBackend (JniBackend.h), mapping the same calls onto reflection, JNI calls and
//     java.lang.reflect.Proxy. A backend provides exactly the three calls below plus a
//     JavaObject subclass whose DoCall invokes by name; proxies are ours on both platforms.
//
// Every failure surfaces as JavaException with a message saying what went wrong.
#include <memory>
#include <string_view>

#include "android/JavaObject.h"
#include "android/JavaValue.h"

namespace engine {

class JavaBackend {
 public:
  virtual ~JavaBackend() = default;
  // A new instance through the constructor that takes these arguments.
  virtual std::shared_ptr<JavaObject> NewObject(std::string_view className, const JavaArgs& args) = 0;
  virtual JavaValue GetStaticField(std::string_view className, std::string_view field) = 0;
  virtual JavaValue CallStatic(std::string_view className, std::string_view method, const JavaArgs& args) = 0;
};

class JavaInterop {
 public:
  template <class... A>
  static std::shared_ptr<JavaObject> NewObject(std::string_view className, A&&... args) {
    return NewObjectWith(className, JavaArgs{JavaValue(std::forward<A>(args))...});
  }
  static std::shared_ptr<JavaObject> NewObjectWith(std::string_view className, const JavaArgs& args);
  static JavaValue GetStaticField(std::string_view className, std::string_view field);
  template <class... A>
  static JavaValue CallStatic(std::string_view className, std::string_view method, A&&... args) {
    return CallStaticWith(className, method, JavaArgs{JavaValue(std::forward<A>(args))...});
  }
  static JavaValue CallStaticWith(std::string_view className, std::string_view method, const JavaArgs& args);

  // The backend in use; on desktop, JavaClassRegistry::Shared() unless replaced.
  static std::shared_ptr<JavaBackend> Backend();
  // Replaces the backend (null: back to the desktop registry).
  static void SetBackend(std::shared_ptr<JavaBackend> backend);
};

}  // namespace engine
