#pragma once
// The game's own JSON reader and writer, for reward objects, store catalogs, the remote catalog
// envelope, the cloud snapshot envelope and SDK event payloads.
//
// Values come in exactly seven kinds: null, boolean, 64-bit integer, double, text, list and
// object (text keys in order of first insertion). Text is UTF-8 in memory, but the reader
// thinks in 16-bit code units, as the data it exchanges with the SDK side does: every position
// in an error message counts UTF-16 units, and a \u escape adds exactly one unit. Two escaped
// units that form a surrogate pair become one ordinary UTF-8 character. A surrogate that stays
// unpaired is kept as a unit of its own, stored as its generalized three-byte UTF-8 form
// (ED A0..BF xx, as in WTF-8); the writer passes those bytes through and the reader accepts them
// back as that one unit, so such text survives a round trip unchanged. Input bytes that are not
// UTF-8 at all read as U+FFFD, one unit per byte.
#include <string>
#include <string_view>

#include "Json/FormatError.h"
#include "Json/JsonValue.h"

namespace quarvel {

class MiniJson {
 public:
  // Objects and lists nested deeper than this are rejected ("nesting too deep at " + index of the
  // opening bracket) so that hostile input cannot exhaust the stack.
  static constexpr int MaxDepth = 512;

  // Throws FormatError with the reader's message. A null pointer fails with "null json".
  static JsonValue Parse(std::string_view text);
  static JsonValue Parse(const char* text);
  // False and a null value wherever Parse would throw.
  static bool TryParse(std::string_view text, JsonValue& value);
  static bool TryParse(const char* text, JsonValue& value);
  // Compact JSON text. Throws FormatError ("cannot serialize non-finite double") for NaN and
  // the infinities, which JSON cannot express and the reader could not read back.
  static std::string Serialize(const JsonValue& value);

  // True when text holds nothing but the white space the reader skips (Unicode White_Space).
  static bool IsBlank(std::string_view text);
};

}  // namespace quarvel
