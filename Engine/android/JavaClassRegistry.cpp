/*
 * Lets C++ code register classes by name, then create objects, call methods and read static fields
 * through JavaObject and JavaValue. The setters fill a map of class entries under an exclusive
 * lock; lookups take a shared lock, pick out the callable and release the lock before running it.
 * Registered code may therefore call the registry itself, and a definition replaced during a call
 * stays alive until that call ends. Objects refer to the registry weakly and find their methods
 * through FindMethod.
 */
#include "android/JavaClassRegistry.h"

#include <mutex>

namespace engine {
namespace {

std::string Qualified(std::string_view className, std::string_view member) {
  return std::string(className) + "." + std::string(member);
}

// Equal types match, String, Object and Proxy parameters also take null, and numbers only widen: a
// Long argument fits a Double parameter but not an Int one.
bool Accepts(JavaType parameter, const JavaValue& argument) {
  const JavaType type = argument.Type();
  if (type == parameter) return true;
  switch (parameter) {
    case JavaType::String:
    case JavaType::Object:
    case JavaType::Proxy:
      return type == JavaType::Null;
    case JavaType::Long:
      return type == JavaType::Int;
    case JavaType::Double:
      return type == JavaType::Int || type == JavaType::Long;
    default:
      return false;
  }
}

void CheckArguments(std::string_view className, std::string_view method, const std::vector<JavaType>& parameters,
                    const JavaArgs& args) {
  // The counts are compared first and fits guards the loop, so parameters[i] stays in range when
  // they differ; the loop also ends at the first mismatch.
  bool fits = parameters.size() == args.size();
  for (std::size_t i = 0; fits && i < args.size(); ++i) fits = Accepts(parameters[i], args[i]);
  if (fits) return;
  std::string expected, got;
  for (std::size_t i = 0; i < parameters.size(); ++i)
    expected += (i ? ", " : "") + std::string(JavaTypeName(parameters[i]));
  for (std::size_t i = 0; i < args.size(); ++i) got += (i ? ", " : "") + args[i].Describe();
  throw JavaException("wrong arguments for " + Qualified(className, method) + ": expected (" + expected + "), got (" +
                      got + ")");
}

}  // namespace

// A handle to one C++ instance of a registered class. Methods are looked up at every call, so
// a class redefined later is seen by handles made earlier.
class JavaClassRegistry::Object final : public JavaObject {
 public:
  Object(std::weak_ptr<JavaClassRegistry> registry, std::string className, std::shared_ptr<void> instance)
      : JavaObject(std::move(className)), registry_(std::move(registry)), instance_(std::move(instance)) {}

  const std::shared_ptr<void>& Instance() const { return instance_; }

 private:
  JavaValue DoCall(std::string_view method, const JavaArgs& args) override {
    // The locked pointer keeps the registry alive for the whole call. It is empty once the
    // registry is destroyed, and also when no shared_ptr ever owned the registry, because
    // weak_from_this is empty then.
    auto registry = registry_.lock();
    if (!registry) throw JavaException("class not found: " + ClassName() + " (its registry is gone)");
    auto entry = registry->FindMethod(ClassName(), method);
    // An entry without a parameter list takes any arguments unchecked; its function then has to
    // deal with their count and types.
    if (entry->parameters) CheckArguments(ClassName(), method, *entry->parameters, args);
    // entry shares ownership of the function, so replacing or removing the method meanwhile cannot
    // destroy it while it runs.
    return entry->fn(instance_.get(), args);
  }

  std::weak_ptr<JavaClassRegistry> registry_;
  // Keeps the C++ instance alive as long as a handle to it exists. Its type is erased, so the
  // registered functions have to know what it is.
  std::shared_ptr<void> instance_;
};

// One registry for the whole process, made on first use and held by a shared_ptr so that
// weak_from_this works for the objects it makes.
std::shared_ptr<JavaClassRegistry> JavaClassRegistry::Shared() {
  static const std::shared_ptr<JavaClassRegistry> shared = std::make_shared<JavaClassRegistry>();
  return shared;
}

bool JavaClassRegistry::HasClass(std::string_view className) const {
  std::shared_lock lock(mutex_);
  return classes_.find(className) != classes_.end();
}

// Handles made earlier remain, but their calls throw "class not found" until the name is
// registered again. An unknown name is ignored.
void JavaClassRegistry::RemoveClass(std::string_view className) {
  std::unique_lock lock(mutex_);
  if (auto it = classes_.find(className); it != classes_.end()) classes_.erase(it);
}

void JavaClassRegistry::Clear() {
  std::unique_lock lock(mutex_);
  classes_.clear();
}

// A class that is already registered keeps its factory and members. One that is declared but has
// no factory is enough for Wrap, while NewObject throws "constructor not found" for it.
void JavaClassRegistry::DeclareClass(const std::string& className) {
  std::unique_lock lock(mutex_);
  classes_.try_emplace(className);
}

void JavaClassRegistry::SetFactory(const std::string& className, Factory factory) {
  std::unique_lock lock(mutex_);
  // operator[] adds a missing class, so no DeclareClass has to come first; the setters below work
  // the same way.
  classes_[className].factory = std::move(factory);
}

void JavaClassRegistry::SetMethod(const std::string& className, std::string method,
                                  std::optional<std::vector<JavaType>> parameters, ErasedMethod fn) {
  // The entry is built before the lock is taken, which keeps the exclusive section short.
  auto entry = std::make_shared<const MethodEntry>(MethodEntry{std::move(parameters), std::move(fn)});
  std::unique_lock lock(mutex_);
  // Methods are keyed by name alone, so there are no overloads: registering a name with two
  // parameters and then with three leaves only the one with three.
  classes_[className].methods.insert_or_assign(std::move(method), std::move(entry));
}

void JavaClassRegistry::SetStaticMethod(const std::string& className, std::string method,
                                        JavaClassRegistry::StaticMethod fn) {
  auto entry = std::make_shared<const JavaClassRegistry::StaticMethod>(std::move(fn));
  std::unique_lock lock(mutex_);
  classes_[className].staticMethods.insert_or_assign(std::move(method), std::move(entry));
}

void JavaClassRegistry::SetStaticField(const std::string& className, std::string field,
                                       JavaClassRegistry::StaticField getter) {
  auto entry = std::make_shared<const JavaClassRegistry::StaticField>(std::move(getter));
  std::unique_lock lock(mutex_);
  classes_[className].staticFields.insert_or_assign(std::move(field), std::move(entry));
}

// The result shares ownership of the entry, so the caller can use it after the lock is gone and
// after the class has been changed.
std::shared_ptr<const JavaClassRegistry::MethodEntry> JavaClassRegistry::FindMethod(std::string_view className,
                                                                                    std::string_view method) const {
  std::shared_lock lock(mutex_);
  auto cls = classes_.find(className);
  if (cls == classes_.end()) throw JavaException("class not found: " + std::string(className));
  auto it = cls->second.methods.find(method);
  if (it == cls->second.methods.end()) throw JavaException("method not found: " + Qualified(className, method));
  return it->second;
}

std::shared_ptr<JavaObject> JavaClassRegistry::NewObject(std::string_view className, const JavaArgs& args) {
  // The factory is copied out and run after the lock is released. Standard shared mutexes are not
  // recursive, so a factory that registered a class while the lock was held could deadlock.
  Factory factory;
  {
    std::shared_lock lock(mutex_);
    auto cls = classes_.find(className);
    if (cls == classes_.end()) throw JavaException("class not found: " + std::string(className));
    factory = cls->second.factory;
  }
  if (!factory) throw JavaException("constructor not found: " + std::string(className));
  std::shared_ptr<void> instance;
  try {
    instance = factory(args);
  } catch (const JavaException&) {
    // A JavaException passes unchanged, while other standard exceptions are turned into one with
    // the same text, so callers have a single type to catch for them.
    throw;
  } catch (const std::exception& e) {
    throw JavaException(e.what());
  }
  if (!instance) throw JavaException("constructor of " + std::string(className) + " made no object");
  return std::make_shared<Object>(weak_from_this(), std::string(className), std::move(instance));
}

// A null instance gives a null object before the class is looked up, so it passes even for an
// unknown name. A non-null instance must really be of the type the class's methods expect, since
// the void pointer leaves nothing to check.
std::shared_ptr<JavaObject> JavaClassRegistry::Wrap(std::string_view className, std::shared_ptr<void> instance) {
  if (!instance) return nullptr;
  if (!HasClass(className)) throw JavaException("class not found: " + std::string(className));
  return std::make_shared<Object>(weak_from_this(), std::string(className), std::move(instance));
}

// dynamic_cast yields null for a null pointer and for a JavaObject of another kind, so both give a
// null instance instead of an error.
std::shared_ptr<void> JavaClassRegistry::Instance(const std::shared_ptr<JavaObject>& object) {
  const auto* own = dynamic_cast<const Object*>(object.get());
  return own ? own->Instance() : nullptr;
}

JavaValue JavaClassRegistry::GetStaticField(std::string_view className, std::string_view field) {
  std::shared_ptr<const JavaClassRegistry::StaticField> getter;
  {
    std::shared_lock lock(mutex_);
    auto cls = classes_.find(className);
    if (cls == classes_.end()) throw JavaException("class not found: " + std::string(className));
    auto it = cls->second.staticFields.find(field);
    if (it == cls->second.staticFields.end()) throw JavaException("field not found: " + Qualified(className, field));
    getter = it->second;
  }
  // The getter runs at every read, outside the lock, so the value can change between reads and the
  // getter may use the registry.
  return (*getter)();
}

JavaValue JavaClassRegistry::CallStatic(std::string_view className, std::string_view method, const JavaArgs& args) {
  std::shared_ptr<const JavaClassRegistry::StaticMethod> fn;
  {
    std::shared_lock lock(mutex_);
    auto cls = classes_.find(className);
    if (cls == classes_.end()) throw JavaException("class not found: " + std::string(className));
    auto it = cls->second.staticMethods.find(method);
    if (it == cls->second.staticMethods.end()) throw JavaException("method not found: " + Qualified(className, method));
    fn = it->second;
  }
  // Static methods are stored without a parameter list, so the arguments go through unchecked and
  // fn itself has to handle their count and types.
  return (*fn)(args);
}

}  // namespace engine
