#pragma once
// The failure of malformed data: the JSON reader, the cloud envelope and similar parsers throw it
// with a fixed message that callers pass on or turn into their own error texts.
#include <stdexcept>
#include <string>

namespace quarvel {

class FormatError : public std::runtime_error {
 public:
  explicit FormatError(const std::string& message) : std::runtime_error(message) {}
  explicit FormatError(const char* message) : std::runtime_error(message) {}
};

}  // namespace quarvel
