#pragma once
// The JNI backend of the Java interop: what an Android build installs in place of the desktop
// registry (JavaInterop::SetBackend(std::make_shared<JniBackend>(vm))).
//
// Classes are found by their binary name ("com.example.Bridge", "com.example.Bridge$Listener")
// through the class loader that loaded engine.android.NativeProxyHandler, so the backend must be
// created on a thread that sees the app's classes (JNI_OnLoad or the main thread); afterwards it
// may be used from any thread, which is attached to the VM on first use and detached when it ends.
//
// Calls by name resolve the method among the public methods (or constructors) of that name by
// argument count and kind, as Java's overload resolution would for these argument kinds: an exact
// fit beats primitive widening (int to long or double) and boxing (int to Integer or Object); a
// null fits any reference parameter. Proxies become java.lang.reflect.Proxy instances over one
// native invocation handler, callable from any Java thread; each holds its JavaProxy alive until
// the Java side has collected it. Java exceptions reach the caller as JavaException carrying the
// Java exception's toString() ("java.lang.IllegalStateException: not ready").
#include <jni.h>

#include <memory>

#include "android/JavaInterop.h"

namespace engine {

namespace jni {
class Runtime;
}

class JniBackend final : public JavaBackend {
 public:
  explicit JniBackend(JavaVM* vm);
  ~JniBackend() override;

  std::shared_ptr<JavaObject> NewObject(std::string_view className, const JavaArgs& args) override;
  JavaValue GetStaticField(std::string_view className, std::string_view field) override;
  JavaValue CallStatic(std::string_view className, std::string_view method, const JavaArgs& args) override;

 private:
  std::shared_ptr<jni::Runtime> runtime_;
};

}  // namespace engine
