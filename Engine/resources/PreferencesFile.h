#pragma once
// The preference store's file: one JSON object whose members are ints or strings.
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

using PreferenceValue = std::variant<int, std::string>;
using PreferenceValues = std::map<std::string, PreferenceValue, std::less<>>;

class PreferencesFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The ints and strings of a JSON object; members of other kinds, and integers beyond int, are
// skipped. Throws PreferencesFormatError for text that is not a JSON object.
PreferenceValues ReadPreferences(std::string_view text);

// Compact JSON, keys in order. Text that is not UTF-8 is stored with replacement characters, so
// the file always reads back.
std::string WritePreferences(const PreferenceValues& values);

}  // namespace engine
