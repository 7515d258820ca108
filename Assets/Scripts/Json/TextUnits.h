#pragma once
// UTF-8 text seen as the 16-bit code units the game's data formats count in. Surrogate code
// points are accepted in their generalized three-byte form (ED A0..BF xx), which is how text
// holding an unpaired surrogate unit is kept in memory (see MiniJson.h).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quarvel::text {

struct DecodedChar {
  char32_t codePoint;  // U+FFFD for a byte that starts no valid sequence
  std::uint8_t bytes;  // bytes consumed, 1 to 4
  std::uint8_t units;  // UTF-16 code units the character occupies, 1 or 2
  bool valid;          // false when codePoint stands in for a malformed byte
};

// Decodes the character starting at byte p (p < s.size()). A malformed or truncated sequence
// yields U+FFFD for its first byte only, so decoding always advances.
inline DecodedChar DecodeAt(std::string_view s, std::size_t p) {
  const auto byte = [&](std::size_t k) -> unsigned { return static_cast<unsigned char>(s[k]); };
  const unsigned b0 = byte(p);
  if (b0 < 0x80) {
    return {b0, 1, 1, true};
  }
  const std::size_t left = s.size() - p;
  const auto cont = [&](std::size_t k, unsigned lo, unsigned hi) {
    if (k >= left) {
      return false;
    }
    const unsigned b = byte(p + k);
    return b >= lo && b <= hi;
  };
  constexpr DecodedChar bad{0xFFFD, 1, 1, false};
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    if (!cont(1, 0x80, 0xBF)) {
      return bad;
    }
    return {((b0 & 0x1F) << 6) | (byte(p + 1) & 0x3F), 2, 1, true};
  }
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    const unsigned lo = b0 == 0xE0 ? 0xA0 : 0x80;
    if (!cont(1, lo, 0xBF) || !cont(2, 0x80, 0xBF)) {
      return bad;
    }
    return {((b0 & 0x0F) << 12) | ((byte(p + 1) & 0x3F) << 6) | (byte(p + 2) & 0x3F), 3, 1, true};
  }
  if (b0 >= 0xF0 && b0 <= 0xF4) {
    const unsigned lo = b0 == 0xF0 ? 0x90 : 0x80;
    const unsigned hi = b0 == 0xF4 ? 0x8F : 0xBF;
    if (!cont(1, lo, hi) || !cont(2, 0x80, 0xBF) || !cont(3, 0x80, 0xBF)) {
      return bad;
    }
    return {((b0 & 0x07) << 18) | ((byte(p + 1) & 0x3F) << 12) | ((byte(p + 2) & 0x3F) << 6) | (byte(p + 3) & 0x3F), 4,
            2, true};
  }
  return bad;
}

// Appends cp in UTF-8; surrogates get their generalized three-byte form.
inline void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

inline bool IsHighSurrogate(char32_t cp) { return cp >= 0xD800 && cp <= 0xDBFF; }
inline bool IsLowSurrogate(char32_t cp) { return cp >= 0xDC00 && cp <= 0xDFFF; }

// Builds text from 16-bit units and characters: a high surrogate followed by a low one becomes
// a single four-byte character, whichever way each half arrived.
class UnitWriter {
 public:
  explicit UnitWriter(std::string& out) : out_(out) {}

  void AddUnit(char32_t unit) {
    if (IsLowSurrogate(unit) && pendingHigh_ != 0) {
      const char32_t cp = 0x10000 + ((pendingHigh_ - 0xD800) << 10) + (unit - 0xDC00);
      pendingHigh_ = 0;
      AppendUtf8(out_, cp);
      return;
    }
    Flush();
    if (IsHighSurrogate(unit)) {
      pendingHigh_ = unit;
    } else {
      AppendUtf8(out_, unit);
    }
  }
  // Bytes of ordinary characters (no surrogates), copied as they stand.
  void AddBytes(std::string_view bytes) {
    Flush();
    out_.append(bytes);
  }
  void AddByte(char byte) {
    Flush();
    out_ += byte;
  }
  void Flush() {
    if (pendingHigh_ != 0) {
      AppendUtf8(out_, pendingHigh_);
      pendingHigh_ = 0;
    }
  }

 private:
  std::string& out_;
  char32_t pendingHigh_ = 0;
};

}  // namespace quarvel::text
