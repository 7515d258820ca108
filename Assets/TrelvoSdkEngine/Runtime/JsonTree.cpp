/*
 * Reads JSON without throwing on malformed input: Parse substitutes an empty object, in which
 * Member and MemberText then find nothing, so bad text and missing members look alike to callers.
 */
#include "Runtime/JsonTree.h"

namespace TrelvoSDK::JsonTree {

nlohmann::json Parse(std::string_view text) {
  auto value = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) return nlohmann::json::object();
  return value;
}

const nlohmann::json* Member(const nlohmann::json& node, std::string_view key) {
  if (!node.is_object()) return nullptr;
  auto it = node.find(key);
  return it == node.end() ? nullptr : &*it;
}

std::string Dump(const nlohmann::json& node) {
  return node.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string Text(const nlohmann::json& node) { return node.is_string() ? node.get<std::string>() : Dump(node); }

std::optional<std::string> MemberText(const nlohmann::json& node, std::string_view key) {
  const auto* member = Member(node, key);
  // A JSON null counts as absent here but not in Member: {"a":null} gives none here and a pointer
  // to the null there.
  if (!member || member->is_null()) return std::nullopt;
  return Text(*member);
}

}  // namespace TrelvoSDK::JsonTree
