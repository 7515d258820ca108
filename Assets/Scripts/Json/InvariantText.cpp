/*
 * Turns JSON values into plain text. Null, booleans and strings are handled here because JSON
 * would write them as null, lower case and quoted; the other kinds go to the serializer.
 */
#include "Json/InvariantText.h"

namespace quarvel {

const char* BoolText(bool value) { return value ? "True" : "False"; }

std::string ValueText(const JsonValue& value) {
  switch (value.GetKind()) {
    case JsonValue::Kind::Null:
      return "";
    case JsonValue::Kind::Boolean:
      return BoolText(value.AsBoolean());
    case JsonValue::Kind::Text:
      return std::string(value.AsText());
    case JsonValue::Kind::Integer:
    case JsonValue::Kind::Double:
    case JsonValue::Kind::List:
    case JsonValue::Kind::Object:
      break;
  }
  return MiniJson::Serialize(value);
}

}  // namespace quarvel
