#pragma once
// Boxed values that cross the Java interop: arguments and results of calls by name.
//
// A value is one of: null, boolean, int (32-bit), long (64-bit), double, String, a Java object
// handle or a proxy (an object of ours implementing a Java interface). Reading a value as the
// wrong kind throws JavaException, which is how a method learns it got the wrong arguments;
// ints widen to long and double as Java would widen them.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace engine {

class JavaObject;
class JavaProxy;

// Every interop failure: class or method not found, wrong arguments, or an exception thrown on
// the Java side (its message carried unchanged).
class JavaException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class JavaType { Null, Bool, Int, Long, Double, String, Object, Proxy };

// "null", "boolean", "int", "long", "double", "String", "Object", "Proxy".
const char* JavaTypeName(JavaType type);

class JavaValue {
 public:
  JavaValue() = default;
  JavaValue(std::nullptr_t) {}
  JavaValue(bool value) : value_(value) {}
  JavaValue(std::int32_t value) : value_(value) {}
  JavaValue(std::int64_t value) : value_(value) {}
  JavaValue(double value) : value_(value) {}
  JavaValue(const char* value) : value_(std::string(value)) {}
  JavaValue(std::string value) : value_(std::move(value)) {}
  JavaValue(std::string_view value) : value_(std::string(value)) {}
  // A null handle boxes as null, as a null reference would in Java.
  template <class T>
  requires std::is_base_of_v<JavaObject, T> JavaValue(std::shared_ptr<T> object) {
    if (object) value_ = std::shared_ptr<JavaObject>(std::move(object));
  }
  template <class T>
  requires std::is_base_of_v<JavaProxy, T> JavaValue(std::shared_ptr<T> proxy) {
    if (proxy) value_ = std::shared_ptr<JavaProxy>(std::move(proxy));
  }

  static JavaValue Long(std::int64_t value) { return JavaValue(value); }

  JavaType Type() const { return static_cast<JavaType>(value_.index()); }
  bool IsNull() const { return Type() == JavaType::Null; }

  bool AsBool() const;
  std::int32_t AsInt() const;
  std::int64_t AsLong() const;  // int or long
  double AsDouble() const;      // int, long or double
  // A String; null is a wrong kind here (callers that accept null test IsNull first).
  const std::string& AsString() const;
  // A Java object handle or null.
  std::shared_ptr<JavaObject> AsObject() const;
  // A proxy or null.
  std::shared_ptr<JavaProxy> AsProxy() const;

  // For messages: "null", "true", "42", "\"text\"", "Object com.x.Y", "Proxy com.x.Y$Listener".
  std::string Describe() const;

  friend bool operator==(const JavaValue& a, const JavaValue& b) { return a.value_ == b.value_; }

 private:
  [[noreturn]] void WrongKind(const char* wanted) const;

  // The order matches JavaType.
  std::variant<std::monostate, bool, std::int32_t, std::int64_t, double, std::string, std::shared_ptr<JavaObject>,
               std::shared_ptr<JavaProxy>>
      value_;
};

using JavaArgs = std::vector<JavaValue>;

}  // namespace engine
