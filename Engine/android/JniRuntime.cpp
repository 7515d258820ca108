#include "android/JniRuntime.h"

#include <climits>

#include "android/JniMembers.h"
#include "android/JniObject.h"
#include "android/JniProxy.h"

namespace engine::jni {
namespace {

// Detaches, when its thread ends, a thread that AttachedEnv attached.
struct Attachment {
  // Stays null on threads that were attached elsewhere, and the destructor then leaves them alone.
  JavaVM* vm = nullptr;
  ~Attachment() {
    if (vm) vm->DetachCurrentThread();
  }
};
thread_local Attachment attachment;

#ifdef __ANDROID__
using EnvOut = JNIEnv**;
#else
using EnvOut = void**;
#endif

}  // namespace

JNIEnv* AttachedEnv(JavaVM* vm) {
  void* env = nullptr;
  // A thread the VM already knows, such as one started by Java, is used as it is and not recorded.
  // Detaching it at its end isn't this code's job.
  if (vm->GetEnv(&env, JNI_VERSION_1_6) == JNI_OK) return static_cast<JNIEnv*>(env);
  JNIEnv* attached = nullptr;
  // Attached as a daemon, so a native thread still running doesn't keep the VM from shutting down.
  // EnvOut covers the difference between Android's jni.h, which wants JNIEnv**, and the desktop
  // one, which wants void**.
  if (vm->AttachCurrentThreadAsDaemon(reinterpret_cast<EnvOut>(&attached), nullptr) != JNI_OK) {
    throw JavaException("cannot attach this thread to the Java VM");
  }
  attachment.vm = vm;
  return attached;
}

LocalFrame::LocalFrame(JNIEnv* env) : env_(env) {
  // Reserves room for 16 local references. That is a guaranteed minimum and not a limit, but
  // native threads rarely return to Java, so without frames their references would pile up.
  if (env_->PushLocalFrame(16) != JNI_OK) {
    env_->ExceptionClear();
    throw JavaException("out of Java local references");
  }
}

std::shared_ptr<Runtime> Runtime::Create(JavaVM* vm) {
  // The shared_ptr owns the object before Load runs, so a failing Load destroys the half-filled
  // runtime.
  std::shared_ptr<Runtime> runtime(new Runtime(vm));
  JNIEnv* env = runtime->Env();
  LocalFrame frame(env);
  runtime->Load(env);
  return runtime;
}

Runtime::Runtime(JavaVM* vm) : vm_(vm) {}
Runtime::~Runtime() = default;

GlobalRef Runtime::MakeGlobal(JNIEnv* env, jobject object) const {
  if (!object) return nullptr;
  // Copied so that the deleter captures the VM pointer and not this: a reference may be dropped
  // after the runtime is gone.
  JavaVM* vm = vm_;
  return GlobalRef(env->NewGlobalRef(object), [vm](jobject ref) {
    try {
      // The last owner may let go on any thread, even one the VM hasn't seen, so the deleter gets
      // that thread's own JNIEnv and attaches it if needed. A deleter must not throw, hence the
      // catch.
      AttachedEnv(vm)->DeleteGlobalRef(ref);
    } catch (const JavaException&) {
      // A thread the VM refuses can neither use nor free the reference; the VM keeps it.
    }
  });
}

jclass Runtime::Builtin(JNIEnv* env, const char* name) {
  Local<jclass> local(env, env->FindClass(name));
  if (!local.get()) ThrowPending(env);
  auto global = MakeGlobal(env, local.get());
  std::lock_guard lock(mutex_);
  // The leading slash keeps these entries apart from those of FindClass: "/java/lang/String" here,
  // "java.lang.String" there. The map owns the reference, so callers must not delete it.
  return static_cast<jclass>(classes_.insert_or_assign(std::string("/") + name, std::move(global)).first->second.get());
}

jmethodID Runtime::Method(JNIEnv* env, jclass cls, const char* name, const char* signature, bool isStatic) {
  jmethodID id = isStatic ? env->GetStaticMethodID(cls, name, signature) : env->GetMethodID(cls, name, signature);
  // A null ID comes with a pending NoSuchMethodError, which this turns into a JavaException.
  if (!id) ThrowPending(env);
  return id;
}

void Runtime::Load(JNIEnv* env) {
  jclass handler = env->FindClass("engine/android/NativeProxyHandler");
  if (!handler) {
    env->ExceptionClear();
    throw JavaException("class not found: engine.android.NativeProxyHandler (the interop's Java part is not packaged)");
  }
  handler_ = MakeGlobal(env, handler);

  jclass classClass = Builtin(env, "java/lang/Class");
  class_ = MakeGlobal(env, classClass);
  getName_ = Method(env, classClass, "getName", "()Ljava/lang/String;");
  getSimpleName_ = Method(env, classClass, "getSimpleName", "()Ljava/lang/String;");
  jmethodID getClassLoader = Method(env, classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
  forName_ = Method(env, classClass, "forName", "(Ljava/lang/String;ZLjava/lang/ClassLoader;)Ljava/lang/Class;", true);
  loader_ = MakeGlobal(env, env->CallObjectMethod(handler, getClassLoader));
  ThrowPending(env);

  toString_ = Method(env, Builtin(env, "java/lang/Object"), "toString", "()Ljava/lang/String;");
  jclass stringClass = Builtin(env, "java/lang/String");
  string_ = MakeGlobal(env, stringClass);
  stringFromBytes_ = Method(env, stringClass, "<init>", "([BLjava/nio/charset/Charset;)V");
  stringGetBytes_ = Method(env, stringClass, "getBytes", "(Ljava/nio/charset/Charset;)[B");
  jclass charsets = Builtin(env, "java/nio/charset/StandardCharsets");
  utf8_ = MakeGlobal(
      env, env->GetStaticObjectField(charsets, env->GetStaticFieldID(charsets, "UTF_8", "Ljava/nio/charset/Charset;")));
  ThrowPending(env);

  const struct {
    Kind kind;
    const char* box;
    const char* valueOf;
  } boxes[] = {
      {Kind::Boolean, "java/lang/Boolean", "(Z)Ljava/lang/Boolean;"},
      {Kind::Byte, "java/lang/Byte", nullptr},
      {Kind::Char, "java/lang/Character", nullptr},
      {Kind::Short, "java/lang/Short", nullptr},
      {Kind::Int, "java/lang/Integer", "(I)Ljava/lang/Integer;"},
      {Kind::Long, "java/lang/Long", "(J)Ljava/lang/Long;"},
      {Kind::Float, "java/lang/Float", "(F)Ljava/lang/Float;"},
      {Kind::Double, "java/lang/Double", "(D)Ljava/lang/Double;"},
      {Kind::Void, "java/lang/Void", nullptr},
  };
  for (const auto& b : boxes) {
    jclass box = Builtin(env, b.box);
    Boxing& entry = boxes_[b.kind];
    entry.cls = MakeGlobal(env, box);
    if (b.valueOf) entry.valueOf = Method(env, box, "valueOf", b.valueOf, true);
    Local<jobject> primitive(env,
                             env->GetStaticObjectField(box, env->GetStaticFieldID(box, "TYPE", "Ljava/lang/Class;")));
    ThrowPending(env);
    entry.primitive = MakeGlobal(env, primitive.get());
  }
  booleanValue_ = Method(env, BoxClass(Kind::Boolean), "booleanValue", "()Z");
  charValue_ = Method(env, BoxClass(Kind::Char), "charValue", "()C");
  jclass number = Builtin(env, "java/lang/Number");
  intValue_ = Method(env, number, "intValue", "()I");
  longValue_ = Method(env, number, "longValue", "()J");
  doubleValue_ = Method(env, number, "doubleValue", "()D");

  members_ = std::make_unique<MemberCache>(*this, env);
  RegisterProxyNatives(env, handler);
}

// Throws std::out_of_range for Reference, which has no box.
jclass Runtime::BoxClass(Kind kind) const { return static_cast<jclass>(boxes_.at(kind).cls.get()); }

jclass Runtime::FindClass(JNIEnv* env, std::string_view name) {
  {
    std::lock_guard lock(mutex_);
    if (auto it = classes_.find(name); it != classes_.end()) return static_cast<jclass>(it->second.get());
  }
  Local<jstring> javaName = NewString(env, name);
  Local<jobject> cls(env, env->CallStaticObjectMethod(static_cast<jclass>(class_.get()), forName_, javaName.get(),
                                                      JNI_TRUE, loader_.get()));
  if (Local<jthrowable> error = TakeException(env); error.get()) {
    if (IsInstance(env, error.get(), "java/lang/ClassNotFoundException") ||
        IsInstance(env, error.get(), "java/lang/NoClassDefFoundError")) {
      throw JavaException("class not found: " + std::string(name));
    }
    throw JavaException(Describe(env, error.get()));
  }
  auto global = MakeGlobal(env, cls.get());
  std::lock_guard lock(mutex_);
  // Another thread may have found it meanwhile; either reference names the same class.
  return static_cast<jclass>(classes_.try_emplace(std::string(name), std::move(global)).first->second.get());
}

bool Runtime::IsInstance(JNIEnv* env, jobject object, const char* jniClassName) {
  std::string key = std::string("/") + jniClassName;
  jclass cls = nullptr;
  {
    // Released before Builtin is called, since that locks the same mutex.
    std::lock_guard lock(mutex_);
    if (auto it = classes_.find(key); it != classes_.end()) cls = static_cast<jclass>(it->second.get());
  }
  if (!cls) cls = Builtin(env, jniClassName);
  return env->IsInstanceOf(object, cls);
}

std::string Runtime::ClassName(JNIEnv* env, jclass cls) {
  Local<jstring> name(env, static_cast<jstring>(env->CallObjectMethod(cls, getName_)));
  ThrowPending(env);
  return Utf8(env, name.get());
}

std::string Runtime::SimpleName(JNIEnv* env, jclass cls) {
  Local<jstring> name(env, static_cast<jstring>(env->CallObjectMethod(cls, getSimpleName_)));
  ThrowPending(env);
  return Utf8(env, name.get());
}

Kind Runtime::KindOf(JNIEnv* env, jclass type) const {
  for (const auto& [kind, box] : boxes_) {
    if (env->IsSameObject(type, box.primitive.get())) return kind;
  }
  return Kind::Reference;
}

Local<jstring> Runtime::NewString(JNIEnv* env, std::string_view utf8) {
  if (utf8.size() > static_cast<std::size_t>(INT_MAX)) throw JavaException("text too long for a Java string");
  const auto size = static_cast<jsize>(utf8.size());
  Local<jbyteArray> bytes(env, env->NewByteArray(size));
  if (!bytes.get()) ThrowPending(env);
  env->SetByteArrayRegion(bytes.get(), 0, size, reinterpret_cast<const jbyte*>(utf8.data()));
  Local<jstring> text(env,
                      static_cast<jstring>(env->NewObject(StringClass(), stringFromBytes_, bytes.get(), utf8_.get())));
  ThrowPending(env);
  return text;
}

std::string Runtime::Utf8(JNIEnv* env, jstring text) {
  // A null string becomes empty text. Callers that must tell the two apart test for null first, as
  // FromJava does.
  if (!text) return {};
  Local<jbyteArray> bytes(env, static_cast<jbyteArray>(env->CallObjectMethod(text, stringGetBytes_, utf8_.get())));
  ThrowPending(env);
  // Sized by the encoded bytes and not the Java length: "é" is one char in Java but two bytes
  // here.
  std::string out(static_cast<std::size_t>(env->GetArrayLength(bytes.get())), '\0');
  env->GetByteArrayRegion(bytes.get(), 0, static_cast<jsize>(out.size()), reinterpret_cast<jbyte*>(out.data()));
  return out;
}

Local<jthrowable> Runtime::TakeException(JNIEnv* env) {
  // Without a pending exception the result holds null, which callers test with get().
  if (!env->ExceptionCheck()) return Local<jthrowable>(env, nullptr);
  jthrowable error = env->ExceptionOccurred();
  // Cleared at once, because asking the exception for its text is itself a Java call and needs a
  // thread with nothing pending.
  env->ExceptionClear();
  return Local<jthrowable>(env, error);
}

void Runtime::ThrowPending(JNIEnv* env) {
  if (Local<jthrowable> error = TakeException(env); error.get()) throw JavaException(Describe(env, error.get()));
}

std::string Runtime::Describe(JNIEnv* env, jthrowable error) {
  Local<jstring> text(env, static_cast<jstring>(env->CallObjectMethod(error, toString_)));
  // The exception's own toString may throw. Going through ThrowPending here would call Describe
  // again and could recurse, so a fixed text is returned.
  if (env->ExceptionCheck()) {
    env->ExceptionClear();
    return "a Java exception whose description failed";
  }
  return Utf8(env, text.get());
}

JavaValue Runtime::FromJava(JNIEnv* env, jobject object) {
  if (!object) return {};
  if (env->IsInstanceOf(object, StringClass())) return Utf8(env, static_cast<jstring>(object));
  JavaValue value;
  if (env->IsInstanceOf(object, BoxClass(Kind::Boolean))) {
    value = env->CallBooleanMethod(object, booleanValue_) == JNI_TRUE;
  } else if (env->IsInstanceOf(object, BoxClass(Kind::Long))) {
    value = static_cast<std::int64_t>(env->CallLongMethod(object, longValue_));
  } else if (env->IsInstanceOf(object, BoxClass(Kind::Int)) || env->IsInstanceOf(object, BoxClass(Kind::Short)) ||
             env->IsInstanceOf(object, BoxClass(Kind::Byte))) {
    value = static_cast<std::int32_t>(env->CallIntMethod(object, intValue_));
  } else if (env->IsInstanceOf(object, BoxClass(Kind::Char))) {
    value = static_cast<std::int32_t>(env->CallCharMethod(object, charValue_));
  } else if (env->IsInstanceOf(object, BoxClass(Kind::Double)) || env->IsInstanceOf(object, BoxClass(Kind::Float))) {
    value = static_cast<double>(env->CallDoubleMethod(object, doubleValue_));
  } else {
    Local<jclass> cls(env, env->GetObjectClass(object));
    return JavaValue(
        std::make_shared<JniObject>(shared_from_this(), MakeGlobal(env, object), ClassName(env, cls.get())));
  }
  ThrowPending(env);
  return value;
}

JavaValue Runtime::FromJava(JNIEnv* env, Kind kind, const jvalue& value) {
  switch (kind) {
    case Kind::Void:
      return {};
    case Kind::Boolean:
      return value.z == JNI_TRUE;
    case Kind::Byte:
      return static_cast<std::int32_t>(value.b);
    case Kind::Char:
      return static_cast<std::int32_t>(value.c);
    case Kind::Short:
      return static_cast<std::int32_t>(value.s);
    case Kind::Int:
      return static_cast<std::int32_t>(value.i);
    case Kind::Long:
      return static_cast<std::int64_t>(value.j);
    case Kind::Float:
      return static_cast<double>(value.f);
    case Kind::Double:
      return static_cast<double>(value.d);
    case Kind::Reference:
      return FromJava(env, value.l);
  }
  return {};
}

jobject Runtime::Box(JNIEnv* env, const JavaValue& value) {
  jvalue primitive{};
  switch (value.Type()) {
    case JavaType::Null:
      return nullptr;
    case JavaType::Bool:
      primitive.z = value.AsBool() ? JNI_TRUE : JNI_FALSE;
      return BoxAs(env, Kind::Boolean, primitive);
    case JavaType::Int:
      primitive.i = value.AsInt();
      return BoxAs(env, Kind::Int, primitive);
    case JavaType::Long:
      primitive.j = value.AsLong();
      return BoxAs(env, Kind::Long, primitive);
    case JavaType::Double:
      primitive.d = value.AsDouble();
      return BoxAs(env, Kind::Double, primitive);
    case JavaType::String:
      return NewString(env, value.AsString()).release();
    case JavaType::Object: {
      const auto* object = dynamic_cast<const JniObject*>(value.AsObject().get());
      if (!object) throw JavaException("cannot pass " + value.Describe() + " to Java: it is not a Java object");
      return env->NewLocalRef(object->Ref());
    }
    case JavaType::Proxy: {
      auto proxy = value.AsProxy();
      return NewJavaProxy(*this, env, proxy, FindClass(env, proxy->InterfaceName()));
    }
  }
  return nullptr;
}

jobject Runtime::BoxAs(JNIEnv* env, Kind kind, jvalue primitive) {
  const auto& box = boxes_.at(kind);
  if (!box.valueOf) throw JavaException("byte, char and short values do not cross the interop");
  // The single jvalue serves as the argument array, since each valueOf takes one parameter. The
  // caller must have filled the member that belongs to kind.
  jobject boxed = env->CallStaticObjectMethodA(static_cast<jclass>(box.cls.get()), box.valueOf, &primitive);
  ThrowPending(env);
  return boxed;
}

}  // namespace engine::jni
