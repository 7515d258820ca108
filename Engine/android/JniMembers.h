#pragma once
// Inside the JNI backend: methods, constructors and static fields found by name through
// reflection, overload resolution against boxed arguments, and the call itself.
#include <jni.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "android/JniRuntime.h"

namespace engine::jni {

enum class MemberKind { Instance, Static, Constructor };

struct Parameter {
  Kind kind = Kind::Reference;
  GlobalRef type;  // the parameter's class, for references
};

// One public method or constructor.
struct Member {
  MemberKind kind = MemberKind::Instance;
  jmethodID id{};
  std::vector<Parameter> parameters;
  Kind result = Kind::Void;
  std::string signature;  // "(long, String)", for messages
};
using Overloads = std::vector<Member>;

struct StaticField {
  jfieldID id{};
  Kind kind = Kind::Reference;
};

// Reflection is slow, and names resolve the same way every time: each class's members are read
// once per name.
class MemberCache {
 public:
  MemberCache(Runtime& runtime, JNIEnv* env);

  // The public members of cls called name of that kind (constructors: any name); empty when
  // there are none.
  std::shared_ptr<const Overloads> Find(JNIEnv* env, jclass cls, std::string_view className, std::string_view name,
                                        MemberKind kind);
  // Throws "field not found: <class>.<field>" when cls has no public static field of that name.
  StaticField FindStaticField(JNIEnv* env, jclass cls, std::string_view className, std::string_view field);

 private:
  Overloads Read(JNIEnv* env, jclass cls, std::string_view name, MemberKind kind);
  Member Describe(JNIEnv* env, jobject reflected, MemberKind kind);

  Runtime& runtime_;
  jmethodID getMethods_{}, getConstructors_{}, getField_{};
  jmethodID methodName_{}, methodModifiers_{}, methodParameters_{}, methodReturn_{}, constructorParameters_{};
  jmethodID fieldModifiers_{}, fieldType_{};

  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<const Overloads>, std::less<>> members_;
  std::map<std::string, StaticField, std::less<>> fields_;
};

// The overload the arguments fit best: an exact fit beats widening (int to long or double), which
// beats boxing (int to Integer) and passing as a supertype. Throws "wrong arguments for <what>:
// expected (...), got (...)" when none fits.
const Member& Resolve(Runtime& runtime, JNIEnv* env, const Overloads& overloads, std::string_view what,
                      const JavaArgs& args);

// Calls member on target (the object; the class for static methods and constructors) and
// throws a pending Java exception as JavaException. A constructor's result is the new object.
jvalue Call(Runtime& runtime, JNIEnv* env, const Member& member, jobject target, const JavaArgs& args);

}  // namespace engine::jni
