#include "android/JniMembers.h"

#include <limits>
#include <optional>

#include "android/JavaObject.h"
#include "android/JniObject.h"

namespace engine::jni {
namespace {

constexpr jint kStaticModifier = 0x0008;  // java.lang.reflect.Modifier.STATIC

// A failed lookup leaves a Java exception pending, and most JNI calls are illegal in that state.
// It is therefore cleared before the C++ exception leaves.
jmethodID MethodOf(JNIEnv* env, const char* className, const char* name, const char* signature) {
  Local<jclass> cls(env, env->FindClass(className));
  jmethodID id = cls.get() ? env->GetMethodID(cls.get(), name, signature) : nullptr;
  if (!id) {
    env->ExceptionClear();
    throw JavaException(std::string("the Java VM lacks ") + className + "." + name);
  }
  return id;
}

const char* PrimitiveName(Kind kind) {
  switch (kind) {
    case Kind::Void:
      return "void";
    case Kind::Boolean:
      return "boolean";
    case Kind::Byte:
      return "byte";
    case Kind::Char:
      return "char";
    case Kind::Short:
      return "short";
    case Kind::Int:
      return "int";
    case Kind::Long:
      return "long";
    case Kind::Float:
      return "float";
    case Kind::Double:
      return "double";
    case Kind::Reference:
      break;
  }
  return "Object";
}

// How well a reference parameter of class `type` takes a value of class `valueClass`: 0 for the
// same class, `passed` for a supertype, none when it cannot take it.
std::optional<int> ReferenceFit(JNIEnv* env, jclass valueClass, jclass type, int same, int passed) {
  if (env->IsSameObject(valueClass, type)) return same;
  // JNI puts the value's class first and the target class second, the reverse of how Java's
  // Class.isAssignableFrom reads.
  if (env->IsAssignableFrom(valueClass, type)) return passed;
  return std::nullopt;
}

// The cost of passing value as parameter, or none when it does not fit.
std::optional<int> Fit(Runtime& runtime, JNIEnv* env, const Parameter& parameter, const JavaValue& value) {
  const Kind kind = parameter.kind;
  auto type = static_cast<jclass>(parameter.type.get());
  switch (value.Type()) {
    case JavaType::Null:
      // Null costs nothing for any reference type, so f(String) and f(Integer) tie on a null
      // argument and Resolve keeps the one listed first.
      if (kind == Kind::Reference) return 0;
      return std::nullopt;
    case JavaType::Bool:
      if (kind == Kind::Boolean) return 0;
      // Boxing costs 2 for the box class itself and 3 for a supertype. A bool thus prefers boolean
      // (0), then Boolean (2), then Object (3).
      if (kind == Kind::Reference) return ReferenceFit(env, runtime.BoxClass(Kind::Boolean), type, 2, 3);
      return std::nullopt;
    case JavaType::Int:
      if (kind == Kind::Int) return 0;
      // Widening costs 1, below any boxing, so an int given f(long) and f(Integer) picks f(long).
      // The three wider types cost the same, and only their order in the list separates them.
      if (kind == Kind::Long || kind == Kind::Float || kind == Kind::Double) return 1;
      if (kind == Kind::Reference) return ReferenceFit(env, runtime.BoxClass(Kind::Int), type, 2, 3);
      return std::nullopt;
    case JavaType::Long:
      if (kind == Kind::Long) return 0;
      if (kind == Kind::Float || kind == Kind::Double) return 1;
      if (kind == Kind::Reference) return ReferenceFit(env, runtime.BoxClass(Kind::Long), type, 2, 3);
      return std::nullopt;
    case JavaType::Double:
      // A double doesn't narrow: a float parameter refuses it, although it accepts an int or a
      // long.
      if (kind == Kind::Double) return 0;
      if (kind == Kind::Reference) return ReferenceFit(env, runtime.BoxClass(Kind::Double), type, 2, 3);
      return std::nullopt;
    case JavaType::String:
      if (kind == Kind::Reference) return ReferenceFit(env, runtime.StringClass(), type, 0, 1);
      return std::nullopt;
    case JavaType::Object: {
      // Only a JniObject holds a Java reference. Any other JavaObject yields null here and fits no
      // parameter.
      const auto* object = dynamic_cast<const JniObject*>(value.AsObject().get());
      if (kind != Kind::Reference || !object) return std::nullopt;
      Local<jclass> cls(env, env->GetObjectClass(object->Ref()));
      return ReferenceFit(env, cls.get(), type, 0, 1);
    }
    case JavaType::Proxy:
      if (kind != Kind::Reference) return std::nullopt;
      // The Java proxy doesn't exist yet, so its interface stands in for its class. An interface
      // the VM can't find throws out of the whole resolution instead of counting as a misfit.
      return ReferenceFit(env, runtime.FindClass(env, value.AsProxy()->InterfaceName()), type, 0, 1);
  }
  return std::nullopt;
}

// Adds up the argument costs, and one misfit rules the member out. For an int and a string, (int,
// String) costs 0 + 0 = 0 and (long, Object) costs 1 + 1 = 2. With no arguments, a member without
// parameters costs 0.
std::optional<int> Cost(Runtime& runtime, JNIEnv* env, const Member& member, const JavaArgs& args) {
  if (member.parameters.size() != args.size()) return std::nullopt;
  int total = 0;
  for (std::size_t i = 0; i < args.size(); ++i) {
    auto cost = Fit(runtime, env, member.parameters[i], args[i]);
    if (!cost) return std::nullopt;
    total += *cost;
  }
  return total;
}

std::vector<jvalue> Arguments(Runtime& runtime, JNIEnv* env, const Member& member, const JavaArgs& args) {
  std::vector<jvalue> values(args.size());
  for (std::size_t i = 0; i < args.size(); ++i) {
    const JavaValue& arg = args[i];
    switch (member.parameters[i].kind) {
      case Kind::Boolean:
        values[i].z = arg.AsBool() ? JNI_TRUE : JNI_FALSE;
        break;
      case Kind::Int:
        values[i].i = arg.AsInt();
        break;
      case Kind::Long:
        values[i].j = arg.AsLong();
        break;
      case Kind::Float:
        values[i].f = static_cast<jfloat>(arg.AsDouble());
        break;
      case Kind::Double:
        values[i].d = arg.AsDouble();
        break;
      case Kind::Reference:
        values[i].l = runtime.Box(env, arg);
        break;
      default:
        throw JavaException("byte, char and short parameters are not passed through the interop");
    }
  }
  return values;
}

}  // namespace

MemberCache::MemberCache(Runtime& runtime, JNIEnv* env) : runtime_(runtime) {
  // The strings are JVM type signatures and must match the Java declarations exactly:
  // "()[Ljava/lang/reflect/Method;" means no arguments and an array of Method as the result. The
  // IDs stay valid because these core classes are not unloaded.
  getMethods_ = MethodOf(env, "java/lang/Class", "getMethods", "()[Ljava/lang/reflect/Method;");
  getConstructors_ = MethodOf(env, "java/lang/Class", "getConstructors", "()[Ljava/lang/reflect/Constructor;");
  getField_ = MethodOf(env, "java/lang/Class", "getField", "(Ljava/lang/String;)Ljava/lang/reflect/Field;");
  methodName_ = MethodOf(env, "java/lang/reflect/Method", "getName", "()Ljava/lang/String;");
  methodModifiers_ = MethodOf(env, "java/lang/reflect/Method", "getModifiers", "()I");
  methodParameters_ = MethodOf(env, "java/lang/reflect/Method", "getParameterTypes", "()[Ljava/lang/Class;");
  methodReturn_ = MethodOf(env, "java/lang/reflect/Method", "getReturnType", "()Ljava/lang/Class;");
  constructorParameters_ = MethodOf(env, "java/lang/reflect/Constructor", "getParameterTypes", "()[Ljava/lang/Class;");
  fieldModifiers_ = MethodOf(env, "java/lang/reflect/Field", "getModifiers", "()I");
  fieldType_ = MethodOf(env, "java/lang/reflect/Field", "getType", "()Ljava/lang/Class;");
}

std::shared_ptr<const Overloads> MemberCache::Find(JNIEnv* env, jclass cls, std::string_view className,
                                                   std::string_view name, MemberKind kind) {
  // Static and instance methods of one name need separate entries, since Find returns a single
  // kind: "a.B#static f" against "a.B#f". Constructors arrive under the name "<init>", which no
  // Java method can have.
  std::string key = std::string(className) + (kind == MemberKind::Static ? "#static " : "#") + std::string(name);
  {
    std::lock_guard lock(mutex_);
    if (auto it = members_.find(key); it != members_.end()) return it->second;
  }
  // Reflection runs without the lock, so a slow read doesn't hold up other threads. An empty list
  // is cached too, so a name that wasn't found isn't searched for again.
  auto found = std::make_shared<const Overloads>(Read(env, cls, name, kind));
  std::lock_guard lock(mutex_);
  // If two threads read the same name at once, the first to insert wins and the other's list is
  // dropped. Both get the same shared list, and entries are never replaced.
  return members_.try_emplace(std::move(key), std::move(found)).first->second;
}

Overloads MemberCache::Read(JNIEnv* env, jclass cls, std::string_view name, MemberKind kind) {
  LocalFrame frame(env);
  const bool constructors = kind == MemberKind::Constructor;
  Local<jobjectArray> all(
      env, static_cast<jobjectArray>(env->CallObjectMethod(cls, constructors ? getConstructors_ : getMethods_)));
  runtime_.ThrowPending(env);
  Overloads overloads;
  const jsize count = env->GetArrayLength(all.get());
  for (jsize i = 0; i < count; ++i) {
    Local<jobject> reflected(env, env->GetObjectArrayElement(all.get(), i));
    if (!constructors) {
      Local<jstring> methodName(env, static_cast<jstring>(env->CallObjectMethod(reflected.get(), methodName_)));
      const bool isStatic = (env->CallIntMethod(reflected.get(), methodModifiers_) & kStaticModifier) != 0;
      runtime_.ThrowPending(env);
      if (isStatic != (kind == MemberKind::Static) || runtime_.Utf8(env, methodName.get()) != name) continue;
    }
    overloads.push_back(Describe(env, reflected.get(), kind));
  }
  return overloads;
}

Member MemberCache::Describe(JNIEnv* env, jobject reflected, MemberKind kind) {
  Member member;
  member.kind = kind;
  member.id = env->FromReflectedMethod(reflected);
  const bool constructor = kind == MemberKind::Constructor;
  Local<jobjectArray> types(env, static_cast<jobjectArray>(env->CallObjectMethod(
                                     reflected, constructor ? constructorParameters_ : methodParameters_)));
  runtime_.ThrowPending(env);
  member.signature = "(";
  const jsize count = env->GetArrayLength(types.get());
  for (jsize i = 0; i < count; ++i) {
    Local<jclass> type(env, static_cast<jclass>(env->GetObjectArrayElement(types.get(), i)));
    Parameter parameter{runtime_.KindOf(env, type.get()), nullptr};
    if (parameter.kind == Kind::Reference) parameter.type = runtime_.MakeGlobal(env, type.get());
    member.signature +=
        (i ? ", " : "") + (parameter.kind == Kind::Reference ? runtime_.SimpleName(env, type.get())
                                                             : std::string(PrimitiveName(parameter.kind)));
    member.parameters.push_back(std::move(parameter));
  }
  member.signature += ")";
  if (!constructor) {
    Local<jclass> result(env, static_cast<jclass>(env->CallObjectMethod(reflected, methodReturn_)));
    runtime_.ThrowPending(env);
    member.result = runtime_.KindOf(env, result.get());
  } else {
    member.result = Kind::Reference;
  }
  return member;
}

StaticField MemberCache::FindStaticField(JNIEnv* env, jclass cls, std::string_view className, std::string_view field) {
  std::string key = std::string(className) + "#" + std::string(field);
  {
    std::lock_guard lock(mutex_);
    if (auto it = fields_.find(key); it != fields_.end()) return it->second;
  }
  LocalFrame frame(env);
  Local<jstring> name = runtime_.NewString(env, field);
  // getField sees public fields only, inherited ones included, and throws NoSuchFieldException
  // when there is none.
  Local<jobject> reflected(env, env->CallObjectMethod(cls, getField_, name.get()));
  const bool missing = runtime_.TakeException(env).get() != nullptr;
  // The order of the test matters: when the lookup threw, reflected is null and must not be asked
  // for its modifiers. An instance field is reported as not found, just like a missing one.
  if (missing || (env->CallIntMethod(reflected.get(), fieldModifiers_) & kStaticModifier) == 0) {
    // The '#' sits right after the class name, so replacing one character at that index turns
    // "a.B#MAX" into "a.B.MAX" (index 3). Changing key does no harm because this path throws.
    throw JavaException("field not found: " + key.replace(className.size(), 1, "."));
  }
  Local<jclass> type(env, static_cast<jclass>(env->CallObjectMethod(reflected.get(), fieldType_)));
  runtime_.ThrowPending(env);
  StaticField found{env->FromReflectedField(reflected.get()), runtime_.KindOf(env, type.get())};
  std::lock_guard lock(mutex_);
  // As in Find, the first insertion wins if two threads looked the field up together.
  return fields_.try_emplace(std::move(key), found).first->second;
}

const Member& Resolve(Runtime& runtime, JNIEnv* env, const Overloads& overloads, std::string_view what,
                      const JavaArgs& args) {
  const Member* best = nullptr;
  int bestCost = std::numeric_limits<int>::max();
  for (const Member& member : overloads) {
    if (auto cost = Cost(runtime, env, member, args); cost && *cost < bestCost) {
      best = &member;
      bestCost = *cost;
    }
  }
  if (best) return *best;
  std::string expected, got;
  for (const Member& member : overloads) expected += (expected.empty() ? "" : " or ") + member.signature;
  for (std::size_t i = 0; i < args.size(); ++i) got += (i ? ", " : "") + args[i].Describe();
  throw JavaException("wrong arguments for " + std::string(what) + ": expected " + expected + ", got (" + got + ")");
}

jvalue Call(Runtime& runtime, JNIEnv* env, const Member& member, jobject target, const JavaArgs& args) {
  const std::vector<jvalue> values = Arguments(runtime, env, member, args);
  const jvalue* a = values.data();
  auto cls = static_cast<jclass>(target);
  jvalue result{};
  if (member.kind == MemberKind::Constructor) {
    result.l = env->NewObjectA(cls, member.id, a);
  } else if (member.kind == MemberKind::Static) {
    switch (member.result) {
      case Kind::Void:
        env->CallStaticVoidMethodA(cls, member.id, a);
        break;
      case Kind::Boolean:
        result.z = env->CallStaticBooleanMethodA(cls, member.id, a);
        break;
      case Kind::Byte:
        result.b = env->CallStaticByteMethodA(cls, member.id, a);
        break;
      case Kind::Char:
        result.c = env->CallStaticCharMethodA(cls, member.id, a);
        break;
      case Kind::Short:
        result.s = env->CallStaticShortMethodA(cls, member.id, a);
        break;
      case Kind::Int:
        result.i = env->CallStaticIntMethodA(cls, member.id, a);
        break;
      case Kind::Long:
        result.j = env->CallStaticLongMethodA(cls, member.id, a);
        break;
      case Kind::Float:
        result.f = env->CallStaticFloatMethodA(cls, member.id, a);
        break;
      case Kind::Double:
        result.d = env->CallStaticDoubleMethodA(cls, member.id, a);
        break;
      case Kind::Reference:
        result.l = env->CallStaticObjectMethodA(cls, member.id, a);
        break;
    }
  } else {
    switch (member.result) {
      case Kind::Void:
        env->CallVoidMethodA(target, member.id, a);
        break;
      case Kind::Boolean:
        result.z = env->CallBooleanMethodA(target, member.id, a);
        break;
      case Kind::Byte:
        result.b = env->CallByteMethodA(target, member.id, a);
        break;
      case Kind::Char:
        result.c = env->CallCharMethodA(target, member.id, a);
        break;
      case Kind::Short:
        result.s = env->CallShortMethodA(target, member.id, a);
        break;
      case Kind::Int:
        result.i = env->CallIntMethodA(target, member.id, a);
        break;
      case Kind::Long:
        result.j = env->CallLongMethodA(target, member.id, a);
        break;
      case Kind::Float:
        result.f = env->CallFloatMethodA(target, member.id, a);
        break;
      case Kind::Double:
        result.d = env->CallDoubleMethodA(target, member.id, a);
        break;
      case Kind::Reference:
        result.l = env->CallObjectMethodA(target, member.id, a);
        break;
    }
  }
  runtime.ThrowPending(env);
  return result;
}

}  // namespace engine::jni
