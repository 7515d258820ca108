#pragma once
// Inside the JNI backend: thread attachment, references, the classes and ids it caches, strings,
// exceptions and boxing. Nothing outside Engine/android includes this header.
#include <jni.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "android/JavaValue.h"

namespace engine {
class JavaProxy;
}

namespace engine::jni {

class MemberCache;

// The calling thread's environment. A thread the VM has not seen is attached as a daemon and
// detached when the thread ends.
JNIEnv* AttachedEnv(JavaVM* vm);

// A global reference, deleted (from whatever thread drops the last owner) with the VM's help.
using GlobalRef = std::shared_ptr<_jobject>;

template <class T = jobject>
class Local {
 public:
  Local(JNIEnv* env, T ref) : env_(env), ref_(ref) {}
  ~Local() {
    if (ref_) env_->DeleteLocalRef(ref_);
  }
  Local(Local&& other) noexcept : env_(other.env_), ref_(std::exchange(other.ref_, nullptr)) {}
  Local(const Local&) = delete;
  Local& operator=(const Local&) = delete;
  Local& operator=(Local&&) = delete;

  T get() const { return ref_; }
  T release() { return std::exchange(ref_, nullptr); }

 private:
  JNIEnv* env_;
  T ref_;
};

// One interop call's local references, all dropped when it returns: a call made from a native
// thread that stays attached would otherwise leak every reference it touched.
class LocalFrame {
 public:
  explicit LocalFrame(JNIEnv* env);
  ~LocalFrame() { env_->PopLocalFrame(nullptr); }
  LocalFrame(const LocalFrame&) = delete;
  LocalFrame& operator=(const LocalFrame&) = delete;

 private:
  JNIEnv* env_;
};

// How a parameter, a result or a field is passed through JNI.
enum class Kind { Void, Boolean, Byte, Char, Short, Int, Long, Float, Double, Reference };

class Runtime : public std::enable_shared_from_this<Runtime> {
 public:
  // Looks up the classes and ids the backend uses and registers the proxy handler's natives.
  static std::shared_ptr<Runtime> Create(JavaVM* vm);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  JNIEnv* Env() const { return AttachedEnv(vm_); }
  GlobalRef MakeGlobal(JNIEnv* env, jobject object) const;
  MemberCache& Members() { return *members_; }

  // The class of that binary name; throws "class not found: <name>".
  jclass FindClass(JNIEnv* env, std::string_view name);
  // "com.example.Bridge$Listener"; SimpleName gives "Listener", "long".
  std::string ClassName(JNIEnv* env, jclass cls);
  std::string SimpleName(JNIEnv* env, jclass cls);
  // The kind a parameter or result of that type passes as (int.class gives Int).
  Kind KindOf(JNIEnv* env, jclass type) const;
  // The box of a primitive kind: Integer for Int.
  jclass BoxClass(Kind kind) const;
  jclass StringClass() const { return static_cast<jclass>(string_.get()); }
  jclass ClassClass() const { return static_cast<jclass>(class_.get()); }

  // Strings cross as real UTF-8 both ways (JNI's own string calls speak modified UTF-8, which
  // mangles characters outside the BMP); invalid bytes become U+FFFD.
  Local<jstring> NewString(JNIEnv* env, std::string_view utf8);
  std::string Utf8(JNIEnv* env, jstring text);

  // When a Java exception is pending: clears it and returns it.
  Local<jthrowable> TakeException(JNIEnv* env);
  // Throws a pending Java exception as JavaException with its toString().
  void ThrowPending(JNIEnv* env);
  std::string Describe(JNIEnv* env, jthrowable error);
  // Against a class of the platform, by JNI name ("java/lang/ClassNotFoundException").
  bool IsInstance(JNIEnv* env, jobject object, const char* jniClassName);

  // Values coming from Java: boxed primitives and strings unbox, other objects become handles.
  JavaValue FromJava(JNIEnv* env, jobject object);
  JavaValue FromJava(JNIEnv* env, Kind kind, const jvalue& value);
  // A value as a local reference of its natural Java type (Integer for an int, a new proxy for a
  // proxy, ...).
  jobject Box(JNIEnv* env, const JavaValue& value);
  // A primitive boxed by the valueOf of its kind's box (Boolean, Integer, Long, Float, Double).
  jobject BoxAs(JNIEnv* env, Kind kind, jvalue primitive);

  jclass HandlerClass() const { return static_cast<jclass>(handler_.get()); }

 private:
  explicit Runtime(JavaVM* vm);
  void Load(JNIEnv* env);
  jclass Builtin(JNIEnv* env, const char* name);
  jmethodID Method(JNIEnv* env, jclass cls, const char* name, const char* signature, bool isStatic = false);

  JavaVM* vm_;
  std::unique_ptr<MemberCache> members_;

  struct Boxing {
    GlobalRef cls;        // java.lang.Integer
    GlobalRef primitive;  // int.class
    jmethodID valueOf{};
  };

  GlobalRef handler_, loader_, class_, string_, utf8_;
  std::map<Kind, Boxing> boxes_;
  jmethodID forName_{}, getName_{}, getSimpleName_{}, toString_{}, stringFromBytes_{}, stringGetBytes_{};
  jmethodID booleanValue_{}, charValue_{}, intValue_{}, longValue_{}, doubleValue_{};

  // Classes by binary name, and the platform's own by "/" and their JNI name.
  std::mutex mutex_;
  std::map<std::string, GlobalRef, std::less<>> classes_;
};

}  // namespace engine::jni
