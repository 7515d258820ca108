/*
 * Walks UTF-8 text one decoded character at a time to trim its ends or measure it, without
 * copying.
 */
#include "Json/TextTrim.h"

#include <utf8proc.h>

#include "Json/TextUnits.h"

namespace quarvel::text {

bool IsUnicodeWhiteSpace(char32_t cp) {
  // Tab to carriage return and U+0085 are control characters, so the separator categories below
  // would miss them.
  if (cp == 0x20 || (cp >= 0x09 && cp <= 0x0D) || cp == 0x85) return true;
  if (cp < 0xA0) return false;
  const utf8proc_category_t category = utf8proc_category(static_cast<utf8proc_int32_t>(cp));
  return category == UTF8PROC_CATEGORY_ZS || category == UTF8PROC_CATEGORY_ZL || category == UTF8PROC_CATEGORY_ZP;
}

std::string_view TrimWhiteSpace(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    const DecodedChar c = DecodeAt(text, begin);
    if (!c.valid || !IsUnicodeWhiteSpace(c.codePoint)) break;
    begin += c.bytes;
  }
  // The end of the text: walk forward remembering where the last non-space character ended.
  std::size_t end = begin;
  // Inner spaces survive: for "a b " end moves to 1, then 3, and stays there. A malformed byte
  // counts as text.
  for (std::size_t p = begin; p < text.size();) {
    const DecodedChar c = DecodeAt(text, p);
    p += c.bytes;
    if (!c.valid || !IsUnicodeWhiteSpace(c.codePoint)) end = p;
  }
  return text.substr(begin, end - begin);
}

std::size_t Utf16Units(std::string_view text) {
  std::size_t units = 0;
  for (std::size_t p = 0; p < text.size();) {
    const DecodedChar c = DecodeAt(text, p);
    p += c.bytes;
    // A four-byte character adds 2, a shorter one 1.
    units += c.units;
  }
  return units;
}

}  // namespace quarvel::text
