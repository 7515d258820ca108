#pragma once
// A small JSON builder for flat objects, as the SDK layer writes its own payloads.
//
//   Json::Object({"ok", false, "errorCode", "CONFIG_INVALID"})  ->  {"ok":false,"errorCode":"CONFIG_INVALID"}
//
// Keys are written unchanged; text values go through Escape between quotes; an absent value
// (nullptr) is null; booleans are true/false; numbers their invariant text form. No spaces.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace TrelvoSDK {

class Json {
 public:
  class Value {
   public:
    Value(std::nullptr_t) {}
    Value(const char* text) : value_(std::string(text)) {}
    Value(std::string text) : value_(std::move(text)) {}
    Value(std::string_view text) : value_(std::string(text)) {}
    Value(bool flag) : value_(flag) {}
    Value(int number) : value_(static_cast<std::int64_t>(number)) {}
    Value(std::int64_t number) : value_(number) {}
    Value(double number) : value_(number) {}

   private:
    friend class Json;
    std::variant<std::monostate, std::string, bool, std::int64_t, double> value_;
  };

  // Alternating keys and values; an odd count or a key that is not text is a programmer error
  // (it asserts).
  static std::string Object(std::initializer_list<Value> keyValuePairs);
  // Backslash, double quote, line feed and carriage return, in that order; nothing else.
  static std::string Escape(std::string_view s);
};

}  // namespace TrelvoSDK
