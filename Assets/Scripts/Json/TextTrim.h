#pragma once
// Trimming and measuring player-typed text the way the game's rules count it: white space is
// Unicode white space, lengths are UTF-16 code units.
#include <cstddef>
#include <string_view>

namespace quarvel::text {

bool IsUnicodeWhiteSpace(char32_t codePoint);

// text without the white space at both ends.
std::string_view TrimWhiteSpace(std::string_view text);

// UTF-16 code units of a UTF-8 text (a malformed byte counts as the one unit of U+FFFD).
std::size_t Utf16Units(std::string_view text);

}  // namespace quarvel::text
