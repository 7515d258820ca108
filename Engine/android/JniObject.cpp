/*
 * Calls an instance method by name on the Java object behind a handle: it takes the object's
 * runtime class, finds the overloads through the shared member cache, resolves them against the
 * arguments and converts the result back.
 */
#include "android/JniObject.h"

#include "android/JniMembers.h"

namespace engine::jni {

JavaValue JniObject::DoCall(std::string_view method, const JavaArgs& args) {
  JNIEnv* env = runtime_->Env();
  LocalFrame frame(env);
  Local<jclass> cls(env, env->GetObjectClass(Ref()));
  const std::string what = ClassName() + "." + std::string(method);
  auto overloads = runtime_->Members().Find(env, cls.get(), ClassName(), method, MemberKind::Instance);
  if (overloads->empty()) throw JavaException("method not found: " + what);
  const Member& member = Resolve(*runtime_, env, *overloads, what, args);
  return runtime_->FromJava(env, member.result, jni::Call(*runtime_, env, member, Ref(), args));
}

}  // namespace engine::jni
