#include "android/JavaValue.h"

#include <charconv>

#include "android/JavaObject.h"

namespace engine {

const char* JavaTypeName(JavaType type) {
  switch (type) {
    case JavaType::Null:
      return "null";
    case JavaType::Bool:
      return "boolean";
    case JavaType::Int:
      return "int";
    case JavaType::Long:
      return "long";
    case JavaType::Double:
      return "double";
    case JavaType::String:
      return "String";
    case JavaType::Object:
      return "Object";
    case JavaType::Proxy:
      return "Proxy";
  }
  return "?";
}

// Never returns, which is why the accessors can end with a call to it and no return statement.
void JavaValue::WrongKind(const char* wanted) const {
  throw JavaException(std::string("wrong argument: expected ") + wanted + ", got " + Describe());
}

bool JavaValue::AsBool() const {
  if (const bool* b = std::get_if<bool>(&value_)) return *b;
  WrongKind("boolean");
}

std::int32_t JavaValue::AsInt() const {
  if (const auto* i = std::get_if<std::int32_t>(&value_)) return *i;
  WrongKind("int");
}

std::int64_t JavaValue::AsLong() const {
  // Int is tried first and widened, so 7 boxed as an int reads as 7 here, while AsInt refuses a
  // long however small it is.
  if (const auto* i = std::get_if<std::int32_t>(&value_)) return *i;
  if (const auto* l = std::get_if<std::int64_t>(&value_)) return *l;
  WrongKind("long");
}

double JavaValue::AsDouble() const {
  if (const auto* i = std::get_if<std::int32_t>(&value_)) return *i;
  // A double holds integers exactly only up to 2^53, so a larger long may come back rounded.
  if (const auto* l = std::get_if<std::int64_t>(&value_)) return static_cast<double>(*l);
  if (const auto* d = std::get_if<double>(&value_)) return *d;
  WrongKind("double");
}

const std::string& JavaValue::AsString() const {
  if (const auto* s = std::get_if<std::string>(&value_)) return *s;
  WrongKind("String");
}

std::shared_ptr<JavaObject> JavaValue::AsObject() const {
  // Null is its own kind in the variant, not an empty handle, so it needs this test before the
  // handle is looked for.
  if (IsNull()) return nullptr;
  if (const auto* o = std::get_if<std::shared_ptr<JavaObject>>(&value_)) return *o;
  WrongKind("Object");
}

std::shared_ptr<JavaProxy> JavaValue::AsProxy() const {
  if (IsNull()) return nullptr;
  if (const auto* p = std::get_if<std::shared_ptr<JavaProxy>>(&value_)) return *p;
  WrongKind("Proxy");
}

std::string JavaValue::Describe() const {
  switch (Type()) {
    case JavaType::Null:
      return "null";
    case JavaType::Bool:
      return std::get<bool>(value_) ? "true" : "false";
    case JavaType::Int:
      return std::to_string(std::get<std::int32_t>(value_));
    case JavaType::Long:
      return std::to_string(std::get<std::int64_t>(value_)) + "L";
    case JavaType::Double: {
      char buffer[32];
      auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, std::get<double>(value_));
      return ec == std::errc() ? std::string(buffer, end) : "double";
    }
    case JavaType::String:
      return "\"" + std::get<std::string>(value_) + "\"";
    case JavaType::Object:
      return "Object " + std::get<std::shared_ptr<JavaObject>>(value_)->ClassName();
    case JavaType::Proxy:
      return "Proxy " + std::get<std::shared_ptr<JavaProxy>>(value_)->InterfaceName();
  }
  return "?";
}

}  // namespace engine
