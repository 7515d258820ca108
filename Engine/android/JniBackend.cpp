#include "android/JniBackend.h"

#include "android/JniMembers.h"
#include "android/JniObject.h"
#include "android/JniRuntime.h"

namespace engine {

using jni::LocalFrame;
using jni::MemberKind;

JniBackend::JniBackend(JavaVM* vm) : runtime_(jni::Runtime::Create(vm)) {}
JniBackend::~JniBackend() = default;

std::shared_ptr<JavaObject> JniBackend::NewObject(std::string_view className, const JavaArgs& args) {
  JNIEnv* env = runtime_->Env();
  LocalFrame frame(env);
  jclass cls = runtime_->FindClass(env, className);
  auto constructors = runtime_->Members().Find(env, cls, className, "<init>", MemberKind::Constructor);
  if (constructors->empty()) throw JavaException("constructor not found: " + std::string(className));
  // Points into the list that constructors holds, so that shared_ptr must stay in scope until the
  // call is done.
  const jni::Member& constructor = jni::Resolve(*runtime_, env, *constructors, "new " + std::string(className), args);
  jobject object = jni::Call(*runtime_, env, constructor, cls, args).l;
  // The handle may outlive this frame and be used on another thread, where a local reference is
  // invalid, so it needs a global one.
  return std::make_shared<jni::JniObject>(runtime_, runtime_->MakeGlobal(env, object), std::string(className));
}

JavaValue JniBackend::GetStaticField(std::string_view className, std::string_view field) {
  JNIEnv* env = runtime_->Env();
  LocalFrame frame(env);
  jclass cls = runtime_->FindClass(env, className);
  const jni::StaticField found = runtime_->Members().FindStaticField(env, cls, className, field);
  jvalue value{};
  switch (found.kind) {
    case jni::Kind::Boolean:
      value.z = env->GetStaticBooleanField(cls, found.id);
      break;
    case jni::Kind::Byte:
      value.b = env->GetStaticByteField(cls, found.id);
      break;
    case jni::Kind::Char:
      value.c = env->GetStaticCharField(cls, found.id);
      break;
    case jni::Kind::Short:
      value.s = env->GetStaticShortField(cls, found.id);
      break;
    case jni::Kind::Int:
      value.i = env->GetStaticIntField(cls, found.id);
      break;
    case jni::Kind::Long:
      value.j = env->GetStaticLongField(cls, found.id);
      break;
    case jni::Kind::Float:
      value.f = env->GetStaticFloatField(cls, found.id);
      break;
    case jni::Kind::Double:
      value.d = env->GetStaticDoubleField(cls, found.id);
      break;
    case jni::Kind::Reference:
      value.l = env->GetStaticObjectField(cls, found.id);
      break;
    case jni::Kind::Void:
      break;
  }
  runtime_->ThrowPending(env);
  return runtime_->FromJava(env, found.kind, value);
}

JavaValue JniBackend::CallStatic(std::string_view className, std::string_view method, const JavaArgs& args) {
  JNIEnv* env = runtime_->Env();
  LocalFrame frame(env);
  jclass cls = runtime_->FindClass(env, className);
  const std::string what = std::string(className) + "." + std::string(method);
  auto overloads = runtime_->Members().Find(env, cls, className, method, MemberKind::Static);
  if (overloads->empty()) throw JavaException("method not found: " + what);
  // Throws when no overload fits, so the call below only sees arguments that match member.
  const jni::Member& member = jni::Resolve(*runtime_, env, *overloads, what, args);
  return runtime_->FromJava(env, member.result, jni::Call(*runtime_, env, member, cls, args));
}

}  // namespace engine
