#include "Runtime/Json.h"

#include <charconv>

#include "core/Assert.h"

namespace TrelvoSDK {
namespace {

template <class N>
std::string NumberText(N number) {
  char buffer[64];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, number).ptr;
  return std::string(buffer, end);
}

void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
  // The search resumes after the inserted text; otherwise a replacement that contains the searched
  // text, as a doubled backslash does, would match forever.
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
}

}  // namespace

std::string Json::Object(std::initializer_list<Value> keyValuePairs) {
  ENGINE_ASSERT(keyValuePairs.size() % 2 == 0, "Json.Object needs key/value pairs");
  std::string out = "{";
  bool first = true;
  for (auto it = keyValuePairs.begin(); it != keyValuePairs.end(); it += 2) {
    const auto* key = std::get_if<std::string>(&it->value_);
    ENGINE_ASSERT(key, "Json.Object keys must be text");
    if (!first) out += ',';
    first = false;
    out += '"';
    out += *key;
    out += "\":";
    const auto& value = (it + 1)->value_;
    if (std::holds_alternative<std::monostate>(value)) {
      out += "null";
    } else if (const auto* text = std::get_if<std::string>(&value)) {
      out += '"';
      out += Escape(*text);
      out += '"';
    } else if (const auto* flag = std::get_if<bool>(&value)) {
      out += *flag ? "true" : "false";
    } else if (const auto* integer = std::get_if<std::int64_t>(&value)) {
      out += NumberText(*integer);
    } else {
      out += NumberText(std::get<double>(value));
    }
  }
  out += '}';
  return out;
}

std::string Json::Escape(std::string_view s) {
  std::string out(s);
  // Backslashes must go first: run later, this step would double the ones the other steps add, so
  // a line feed would read back as a backslash and an n.
  ReplaceAll(out, "\\", "\\\\");
  ReplaceAll(out, "\"", "\\\"");
  ReplaceAll(out, "\n", "\\n");
  ReplaceAll(out, "\r", "\\r");
  return out;
}

}  // namespace TrelvoSDK
