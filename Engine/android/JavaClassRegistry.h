#pragma once
// The desktop Java backend: Java classes written in C++ and registered by name.
//
// The native stand-in registers the classes the game reaches by name, with a factory for their
// instances, their methods and their static fields:
//
//   registry.Define<Bridge>("com.example.Bridge")
//       .Constructor([](const JavaArgs&) { return std::make_shared<Bridge>(); })
//       .Method("isSignedIn", [](Bridge& self, const JavaArgs&) { return JavaValue(self.SignedIn()); })
//       .Method("initialize", {JavaType::Object, JavaType::String},
//               [](Bridge& self, const JavaArgs& a) { self.Init(a[0].AsObject(), a[1].AsString()); return JavaValue();
//               })
//       .StaticField("VERSION", [] { return JavaValue("1.0"); });
//
// A method registered with a parameter list is checked before it runs (count, and kind of each
// argument; null passes for String, Object and Proxy parameters, as a Java reference may be
// null); one registered without a list checks its own arguments through JavaValue's accessors.
// A method throwing any exception reaches the caller as a JavaException with its message, the
// way a Java exception reaches JNI code.
//
// Registries live in shared pointers (handles keep a weak reference to theirs): use Shared() or
// std::make_shared<JavaClassRegistry>().
//
// Thread safety: registering and calling may happen on any thread at once. Calls run without
// the registry lock held, so a method may call back into the interop (or into a proxy) freely.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

#include "android/JavaInterop.h"

namespace engine {

class JavaClassRegistry final : public JavaBackend, public std::enable_shared_from_this<JavaClassRegistry> {
 public:
  using Factory = std::function<std::shared_ptr<void>(const JavaArgs&)>;
  using ErasedMethod = std::function<JavaValue(void* self, const JavaArgs&)>;
  using StaticMethod = std::function<JavaValue(const JavaArgs&)>;
  using StaticField = std::function<JavaValue()>;

  // Adds to the definition of one class; every call replaces what it names.
  template <class T>
  class Builder {
   public:
    Builder& Constructor(std::function<std::shared_ptr<T>(const JavaArgs&)> factory) {
      registry_->SetFactory(
          name_, [f = std::move(factory)](const JavaArgs& args) -> std::shared_ptr<void> { return f(args); });
      return *this;
    }
    Builder& Method(std::string method, std::function<JavaValue(T&, const JavaArgs&)> fn) {
      registry_->SetMethod(name_, std::move(method), std::nullopt, Erase(std::move(fn)));
      return *this;
    }
    Builder& Method(std::string method, std::vector<JavaType> parameters,
                    std::function<JavaValue(T&, const JavaArgs&)> fn) {
      registry_->SetMethod(name_, std::move(method), std::move(parameters), Erase(std::move(fn)));
      return *this;
    }
    Builder& StaticMethod(std::string method, JavaClassRegistry::StaticMethod fn) {
      registry_->SetStaticMethod(name_, std::move(method), std::move(fn));
      return *this;
    }
    Builder& StaticField(std::string field, JavaClassRegistry::StaticField getter) {
      registry_->SetStaticField(name_, std::move(field), std::move(getter));
      return *this;
    }

   private:
    friend class JavaClassRegistry;
    Builder(JavaClassRegistry& registry, std::string name) : registry_(&registry), name_(std::move(name)) {}
    static ErasedMethod Erase(std::function<JavaValue(T&, const JavaArgs&)> fn) {
      return [f = std::move(fn)](void* self, const JavaArgs& args) { return f(*static_cast<T*>(self), args); };
    }
    JavaClassRegistry* registry_;
    std::string name_;
  };

  // The process-wide registry, the default backend of JavaInterop on desktop.
  static std::shared_ptr<JavaClassRegistry> Shared();

  // The instance type of a class that has only static members.
  struct NoInstance {};

  // Declares (or extends) a class whose instances are T.
  template <class T = NoInstance>
  Builder<T> Define(std::string className) {
    DeclareClass(className);
    return Builder<T>(*this, std::move(className));
  }

  bool HasClass(std::string_view className) const;
  void RemoveClass(std::string_view className);
  // Forgets every class (test fixtures).
  void Clear();

  // The C++ instance behind a handle made by a registry, or null for other handles. T must be
  // the instance type the handle's class was defined with (check ClassName() first when in
  // doubt). The stand-in uses it to take back objects it handed out.
  template <class T>
  static std::shared_ptr<T> InstanceOf(const std::shared_ptr<JavaObject>& object) {
    return std::static_pointer_cast<T>(Instance(object));
  }

  // Wraps an existing C++ object of a registered class as a handle (for results of calls and
  // static fields that hand out objects the stand-in made itself).
  std::shared_ptr<JavaObject> Wrap(std::string_view className, std::shared_ptr<void> instance);

  std::shared_ptr<JavaObject> NewObject(std::string_view className, const JavaArgs& args) override;
  JavaValue GetStaticField(std::string_view className, std::string_view field) override;
  JavaValue CallStatic(std::string_view className, std::string_view method, const JavaArgs& args) override;

 private:
  struct MethodEntry {
    std::optional<std::vector<JavaType>> parameters;
    ErasedMethod fn;
  };
  struct ClassEntry {
    Factory factory;
    std::map<std::string, std::shared_ptr<const MethodEntry>, std::less<>> methods;
    std::map<std::string, std::shared_ptr<const JavaClassRegistry::StaticMethod>, std::less<>> staticMethods;
    std::map<std::string, std::shared_ptr<const JavaClassRegistry::StaticField>, std::less<>> staticFields;
  };
  class Object;

  static std::shared_ptr<void> Instance(const std::shared_ptr<JavaObject>& object);

  void DeclareClass(const std::string& className);
  void SetFactory(const std::string& className, Factory factory);
  void SetMethod(const std::string& className, std::string method, std::optional<std::vector<JavaType>> parameters,
                 ErasedMethod fn);
  void SetStaticMethod(const std::string& className, std::string method, JavaClassRegistry::StaticMethod fn);
  void SetStaticField(const std::string& className, std::string field, JavaClassRegistry::StaticField getter);
  std::shared_ptr<const MethodEntry> FindMethod(std::string_view className, std::string_view method) const;

  mutable std::shared_mutex mutex_;
  std::map<std::string, ClassEntry, std::less<>> classes_;
};

}  // namespace engine
