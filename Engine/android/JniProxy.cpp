#include "android/JniProxy.h"

#include "android/JavaObject.h"

namespace engine::jni {
namespace {

// What a handler's peer points to: the proxy it calls and the runtime that converts values.
struct ProxyPeer {
  // Shared ownership, because Java may still call the proxy after the backend has dropped its own
  // reference to the runtime.
  std::shared_ptr<Runtime> runtime;
  std::shared_ptr<JavaProxy> proxy;
};

// Reverses the cast in NewJavaProxy. The address must come from there and not have been released
// yet, since nothing here can check it.
ProxyPeer& PeerOf(jlong peer) { return *reinterpret_cast<ProxyPeer*>(static_cast<std::intptr_t>(peer)); }

// The value a proxy method returned, as the Java caller's declared result type wants it.
jobject ResultFor(Runtime& runtime, JNIEnv* env, const JavaProxy& proxy, std::string_view method,
                  const JavaValue& result, jclass returnType) {
  const Kind kind = runtime.KindOf(env, returnType);
  const auto wrong = [&] {
    return JavaException("wrong result of " + proxy.InterfaceName() + "." + std::string(method) + ": expected " +
                         runtime.SimpleName(env, returnType) + ", got " + result.Describe());
  };
  jvalue primitive{};
  switch (kind) {
    case Kind::Void:
      return nullptr;
    case Kind::Boolean:
      if (result.Type() != JavaType::Bool) throw wrong();
      primitive.z = result.AsBool() ? JNI_TRUE : JNI_FALSE;
      return runtime.BoxAs(env, kind, primitive);
    case Kind::Int:
      if (result.Type() != JavaType::Int) throw wrong();
      primitive.i = result.AsInt();
      return runtime.BoxAs(env, kind, primitive);
    case Kind::Long:
      if (result.Type() != JavaType::Int && result.Type() != JavaType::Long) throw wrong();
      primitive.j = result.AsLong();
      return runtime.BoxAs(env, kind, primitive);
    case Kind::Float:
    case Kind::Double:
      if (result.Type() != JavaType::Int && result.Type() != JavaType::Long && result.Type() != JavaType::Double)
        throw wrong();
      if (kind == Kind::Float) {
        primitive.f = static_cast<jfloat>(result.AsDouble());
      } else {
        primitive.d = result.AsDouble();
      }
      return runtime.BoxAs(env, kind, primitive);
    case Kind::Reference: {
      jobject boxed = runtime.Box(env, result);
      if (boxed && !env->IsInstanceOf(boxed, returnType)) throw wrong();
      return boxed;
    }
    default:
      throw wrong();
  }
}

void ThrowToJava(Runtime& runtime, JNIEnv* env, const char* message) {
  try {
    jclass type = env->FindClass("java/lang/RuntimeException");
    jmethodID constructor = type ? env->GetMethodID(type, "<init>", "(Ljava/lang/String;)V") : nullptr;
    if (!constructor) return;  // that failure is pending already
    // The exception is built by hand because ThrowNew expects modified UTF-8, while NewString
    // takes standard UTF-8 and so keeps characters such as emoji in the message.
    Local<jstring> text = runtime.NewString(env, message);
    Local<jthrowable> error(env, static_cast<jthrowable>(env->NewObject(type, constructor, text.get())));
    if (error.get()) env->Throw(error.get());
  } catch (const std::exception&) {
    // Plain ASCII text, so it needs none of the conversion that has just failed.
    env->ThrowNew(env->FindClass("java/lang/RuntimeException"), "native proxy failed");
  }
}

// NativeProxyHandler.invokeNative: runs on the calling Java thread. No C++ exception may cross
// back into the VM: each becomes a RuntimeException with the same message.
jobject JNICALL InvokeNative(JNIEnv* env, jclass, jlong peer, jstring method, jobjectArray args, jclass returnType) {
  ProxyPeer& target = PeerOf(peer);
  Runtime& runtime = *target.runtime;
  try {
    const std::string name = runtime.Utf8(env, method);
    JavaArgs values;
    // Needs a real array. Java's Proxy passes null to its handler for a method without parameters,
    // so the Java side has to turn that into an empty array.
    const jsize count = env->GetArrayLength(args);
    values.reserve(static_cast<std::size_t>(count));
    for (jsize i = 0; i < count; ++i) {
      // Held for one round only. An object that FromJava wraps gets a global reference of its own,
      // so the proxy may keep it after this call.
      Local<jobject> arg(env, env->GetObjectArrayElement(args, i));
      values.push_back(runtime.FromJava(env, arg.get()));
    }
    const JavaValue result = target.proxy->Invoke(name, values);
    return ResultFor(runtime, env, *target.proxy, name, result, returnType);
  } catch (const std::exception& e) {
    ThrowToJava(runtime, env, e.what());
  } catch (...) {
    ThrowToJava(runtime, env, "native proxy failed");
  }
  // Reached only with a Java exception pending, in which case the VM ignores the returned value.
  return nullptr;
}

// NativeProxyHandler.finalize: the Java proxy is gone, and with it this reference to ours.
void JNICALL Release(JNIEnv*, jclass, jlong peer) { delete &PeerOf(peer); }

}  // namespace

void RegisterProxyNatives(JNIEnv* env, jclass handlerClass) {
  // Names and signatures must match the native methods declared in the Java class, or registration
  // fails. The J in both signatures is the peer address.
  const JNINativeMethod methods[] = {
      {const_cast<char*>("invokeNative"),
       const_cast<char*>("(JLjava/lang/String;[Ljava/lang/Object;Ljava/lang/Class;)Ljava/lang/Object;"),
       reinterpret_cast<void*>(&InvokeNative)},
      {const_cast<char*>("release"), const_cast<char*>("(J)V"), reinterpret_cast<void*>(&Release)},
  };
  if (env->RegisterNatives(handlerClass, methods, 2) != JNI_OK) {
    env->ExceptionClear();
    throw JavaException("cannot bind the native methods of engine.android.NativeProxyHandler");
  }
}

jobject NewJavaProxy(Runtime& runtime, JNIEnv* env, std::shared_ptr<JavaProxy> proxy, jclass iface) {
  jclass handlerClass = runtime.HandlerClass();
  jmethodID constructor = env->GetMethodID(handlerClass, "<init>", "(JLjava/lang/String;)V");
  Local<jclass> proxyClass(env, env->FindClass("java/lang/reflect/Proxy"));
  jmethodID newProxyInstance =
      proxyClass.get()
          ? env->GetStaticMethodID(
                proxyClass.get(), "newProxyInstance",
                "(Ljava/lang/ClassLoader;[Ljava/lang/Class;Ljava/lang/reflect/InvocationHandler;)Ljava/lang/Object;")
          : nullptr;
  jmethodID getClassLoader = env->GetMethodID(runtime.ClassClass(), "getClassLoader", "()Ljava/lang/ClassLoader;");
  if (!constructor || !newProxyInstance || !getClassLoader) runtime.ThrowPending(env);

  Local<jstring> name = runtime.NewString(env, proxy->InterfaceName());
  auto peer = std::make_unique<ProxyPeer>(ProxyPeer{runtime.shared_from_this(), std::move(proxy)});
  Local<jobject> handler(
      env, env->NewObject(handlerClass, constructor, static_cast<jlong>(reinterpret_cast<std::intptr_t>(peer.get())),
                          name.get()));
  runtime.ThrowPending(env);
  peer.release();  // the handler gives it back when it is collected

  Local<jobject> loader(env, env->CallObjectMethod(iface, getClassLoader));
  Local<jobjectArray> interfaces(env, env->NewObjectArray(1, runtime.ClassClass(), iface));
  runtime.ThrowPending(env);
  jobject instance =
      env->CallStaticObjectMethod(proxyClass.get(), newProxyInstance, loader.get(), interfaces.get(), handler.get());
  runtime.ThrowPending(env);
  return instance;
}

}  // namespace engine::jni
