#pragma once
// Event payloads leave the stand-in as JSON text; text that is not valid UTF-8 is replaced rather
// than thrown on, so a bad name from a config never loses an event.
#include <string>

#include <nlohmann/json.hpp>

namespace nativesdk {

inline std::string Dump(const nlohmann::json& node) {
  return node.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace nativesdk
