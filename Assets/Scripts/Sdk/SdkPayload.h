#pragma once
// The game's readers of SDK event payloads, on the game's own JSON reader. None of them fails:
// a payload that is not a JSON object reads as an empty one.
#include <string>
#include <string_view>

#include "Json/MiniJson.h"

namespace quarvel {

class SdkPayload {
 public:
  // The payload's top-level object; empty for null, malformed or non-object text.
  static JsonObject Parse(const char* payloadJson);
  static JsonObject Parse(std::string_view payloadJson);
  // "" when missing or null; a string unchanged, an integer in decimal, a real number in
  // invariant notation, a boolean as "True" or "False".
  static std::string Str(const JsonObject& payload, std::string_view key);
  // True only for the JSON literal true.
  static bool Bool(const JsonObject& payload, std::string_view key);
};

}  // namespace quarvel
