#pragma once
// Inside the JNI backend: JavaProxy objects seen from Java, as java.lang.reflect.Proxy instances
// whose invocation handler (engine.android.NativeProxyHandler) calls back here.
#include <jni.h>

#include <memory>

#include "android/JniRuntime.h"

namespace engine::jni {

// Binds the handler class's native methods; once per runtime.
void RegisterProxyNatives(JNIEnv* env, jclass handlerClass);

// A new Java object implementing the interface `iface` by calling proxy (a local reference).
// The Java object keeps proxy alive until it is collected.
jobject NewJavaProxy(Runtime& runtime, JNIEnv* env, std::shared_ptr<JavaProxy> proxy, jclass iface);

}  // namespace engine::jni
