/*
 * Converts the preference file's text to a map of ints and strings and back, touching no files and
 * sharing no state; the JSON library's exceptions leave ReadPreferences as PreferencesFormatError.
 */
#include "resources/PreferencesFile.h"

#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

namespace engine {

PreferenceValues ReadPreferences(std::string_view text) {
  nlohmann::json root;
  try {
    root = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    throw PreferencesFormatError(e.what());
  }
  if (!root.is_object()) throw PreferencesFormatError("not a JSON object");
  PreferenceValues values;
  for (const auto& [key, value] : root.items()) {
    if (value.is_number_integer()) {
      // Unsigned numbers above the int64 range arrive as uint64; they are out of range either way.
      if (value.is_number_unsigned() && value.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<int>::max()))
        continue;
      // Positive overflow is already gone, so this range check matters for negatives: -2147483649
      // is skipped, where the cast alone would wrap it to 2147483647.
      const auto n = value.get<std::int64_t>();
      if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
        values[key] = static_cast<int>(n);
    } else if (value.is_string()) {
      values[key] = value.get<std::string>();
    }
  }
  return values;
}

std::string WritePreferences(const PreferenceValues& values) {
  nlohmann::json root = nlohmann::json::object();
  for (const auto& [key, value] : values) {
    if (const int* n = std::get_if<int>(&value))
      root[key] = *n;
    else
      root[key] = std::get<std::string>(value);
  }
  // The library's default handler throws on text that is not UTF-8, which would lose the whole
  // write.
  return root.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace engine
