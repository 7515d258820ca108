#pragma once
// The SDK layer's JSON tree reader (private to the layer's sources): parsing never fails, member
// lookup is absent when missing or when the node is no object, scalars give their text.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace TrelvoSDK::JsonTree {

// The parsed value; an empty object when the text is empty or does not parse.
nlohmann::json Parse(std::string_view text);
// The member, or null when missing or when node is not an object.
const nlohmann::json* Member(const nlohmann::json& node, std::string_view key);
// Compact JSON text (bytes that are not UTF-8 written as U+FFFD).
std::string Dump(const nlohmann::json& node);
// A string unchanged, anything else as compact JSON text.
std::string Text(const nlohmann::json& node);
// The member's text; none when it is missing or null.
std::optional<std::string> MemberText(const nlohmann::json& node, std::string_view key);

}  // namespace TrelvoSDK::JsonTree
