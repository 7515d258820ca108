/*
 * Reads SDK event payloads leniently: anything but a JSON object becomes an empty one, and absent
 * keys read as "" or false, so event handlers need no checks of their own.
 */
#include "Sdk/SdkPayload.h"

#include <charconv>

#include "Json/InvariantText.h"

namespace quarvel {
namespace {

// std::to_chars ignores the locale, so 0.5 gives "0.5" even where the decimal sign is a comma.
template <class N>
std::string NumberText(N number) {
  char buffer[64];
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, number).ptr);
}

}  // namespace

JsonObject SdkPayload::Parse(const char* payloadJson) {
  // Building a string_view from a null pointer is undefined, hence the test.
  return payloadJson ? Parse(std::string_view(payloadJson)) : JsonObject();
}

JsonObject SdkPayload::Parse(std::string_view payloadJson) {
  JsonValue value;
  if (!MiniJson::TryParse(payloadJson, value) || !value.IsObject()) return JsonObject();
  return std::move(value.AsObject());
}

std::string SdkPayload::Str(const JsonObject& payload, std::string_view key) {
  const JsonValue* value = payload.Find(key);
  if (!value) return "";
  switch (value->GetKind()) {
    case JsonValue::Kind::Null:
      return "";
    case JsonValue::Kind::Text:
      return std::string(value->AsText());
    case JsonValue::Kind::Integer:
      return NumberText(value->AsInteger());
    case JsonValue::Kind::Double:
      return NumberText(value->AsDouble());
    case JsonValue::Kind::Boolean:
      return BoolText(value->AsBoolean());
    case JsonValue::Kind::List:
    case JsonValue::Kind::Object:
      break;
  }
  // Nested lists and objects come back as JSON text, so a caller can parse them again.
  return MiniJson::Serialize(*value);
}

// Strict about type: the text "true" and the number 1 both give false.
bool SdkPayload::Bool(const JsonObject& payload, std::string_view key) {
  const JsonValue* value = payload.Find(key);
  return value && value->IsBoolean() && value->AsBoolean();
}

}  // namespace quarvel
