#pragma once
// Text helpers shared by the sample's snapshot and catalog writers.
#include <string>
#include <string_view>

namespace TrelvoSDK::Samples {

// Doubles backslashes and puts a backslash before double quotes; nothing else.
inline std::string EscapeQuoted(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace TrelvoSDK::Samples
