#include "Json/MiniJson.h"

#include <utf8proc.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <span>
#include <string>
#include <utility>

#include "Json/TextTrim.h"
#include "Json/TextUnits.h"

namespace quarvel {

// ---------------------------------------------------------------------------------------------
// Reader

namespace {

bool IsUnicodeDigit(char32_t cp) {
  if (cp < 0x80) {
    return cp >= '0' && cp <= '9';
  }
  return utf8proc_category(static_cast<utf8proc_int32_t>(cp)) == UTF8PROC_CATEGORY_ND;
}

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

std::string CharText(char32_t cp) {
  std::string text;
  text::AppendUtf8(text, cp);
  return text;
}

// The double grammar of the invariant culture: optional minus, digits with at most one point
// and at least one digit, then an optional exponent with optional sign and at least one digit.
bool IsDoubleText(std::string_view t) {
  std::size_t k = 0;
  if (k < t.size() && t[k] == '-') {
    ++k;
  }
  std::size_t digits = 0;
  while (k < t.size() && IsAsciiDigit(t[k])) {
    ++k;
    ++digits;
  }
  if (k < t.size() && t[k] == '.') {
    ++k;
    while (k < t.size() && IsAsciiDigit(t[k])) {
      ++k;
      ++digits;
    }
  }
  if (digits == 0) {
    return false;
  }
  if (k < t.size() && (t[k] == 'e' || t[k] == 'E')) {
    ++k;
    if (k < t.size() && (t[k] == '+' || t[k] == '-')) {
      ++k;
    }
    std::size_t expDigits = 0;
    while (k < t.size() && IsAsciiDigit(t[k])) {
      ++k;
      ++expDigits;
    }
    if (expDigits == 0) {
      return false;
    }
  }
  return k == t.size();
}

// For a valid double text that from_chars found out of range: true when it is too large (as
// opposed to too small, which rounds to zero). Compares the decimal position of the first
// significant digit, shifted by the exponent, with zero.
bool IsOverflow(std::string_view t) {
  std::size_t k = t[0] == '-' ? 1 : 0;
  // lead: the decimal exponent of the first significant digit, plus one.
  std::int64_t lead = 0;
  for (; k < t.size() && IsAsciiDigit(t[k]); ++k) {
    if (lead > 0 || t[k] != '0') {
      ++lead;
    }
  }
  if (k < t.size() && t[k] == '.') {
    for (++k; k < t.size() && IsAsciiDigit(t[k]); ++k) {
      if (lead <= 0 && t[k] == '0') {
        --lead;
      } else if (lead <= 0) {
        // The first significant digit: lead already holds minus the zeros before it.
        for (++k; k < t.size() && IsAsciiDigit(t[k]); ++k) {
        }
        break;
      }
    }
  }
  std::int64_t exponent = 0;
  if (k < t.size() && (t[k] == 'e' || t[k] == 'E')) {
    ++k;
    bool negative = false;
    if (t[k] == '+' || t[k] == '-') {
      negative = t[k] == '-';
      ++k;
    }
    for (; k < t.size(); ++k) {
      exponent = std::min<std::int64_t>(exponent * 10 + (t[k] - '0'), 1'000'000'000);
    }
    if (negative) {
      exponent = -exponent;
    }
  }
  return lead + exponent > 0;
}

// The high bit of each of the eight bytes that is a quote, a backslash or not ASCII: the bytes a
// string's scan must stop at (a byte-parallel test). Bytes after the first such byte may be
// marked falsely, so only the lowest mark counts.
inline std::uint64_t StringStops(std::uint64_t eight) {
  constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
  // A zero byte of v is marked by (v - ones) & ~v & highs. Here v is eight with the quote or the
  // backslash (both ASCII) taken out, so ~v has the high bits of ~eight, and a byte with its high
  // bit set is marked anyway: the three tests share one mask.
  return (((eight ^ (ones * '"')) - ones) | ((eight ^ (ones * '\\')) - ones) | eight) & highs;
}

// The length of the well-formed UTF-8 sequence of two to four bytes at p, or 0 when the bytes
// there form none or form a surrogate (the cases the string reader takes unit by unit).
inline int PlainSequenceLength(const char* p, const char* end) {
  const auto at = [p](int k) -> unsigned { return static_cast<unsigned char>(p[k]); };
  const auto continues = [](unsigned b) { return (b & 0xC0) == 0x80; };
  const std::ptrdiff_t left = end - p;
  const unsigned b0 = at(0);
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    return left >= 2 && continues(at(1)) ? 2 : 0;
  }
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    if (left < 3) return 0;
    const unsigned lo = b0 == 0xE0 ? 0xA0 : 0x80, hi = b0 == 0xED ? 0x9F : 0xBF;
    return at(1) >= lo && at(1) <= hi && continues(at(2)) ? 3 : 0;
  }
  if (b0 >= 0xF0 && b0 <= 0xF4) {
    if (left < 4) return 0;
    const unsigned lo = b0 == 0xF0 ? 0x90 : 0x80, hi = b0 == 0xF4 ? 0x8F : 0xBF;
    return at(1) >= lo && at(1) <= hi && continues(at(2)) && continues(at(3)) ? 4 : 0;
  }
  return 0;
}

// Bytes that may continue a number: ASCII digits, the point, exponent letters and signs.
constexpr auto NumberByte = [] {
  std::array<bool, 256> number{};
  for (int c = '0'; c <= '9'; ++c) number[static_cast<std::size_t>(c)] = true;
  for (const char c : {'.', 'e', 'E', '+', '-'}) number[static_cast<unsigned char>(c)] = true;
  return number;
}();

inline bool IsAsciiWhite(unsigned char b) { return b == ' ' || (b >= 0x09 && b <= 0x0D); }

// How many of the eight bytes, from the first on, are ASCII white space (a byte-parallel test:
// per byte, the high bit of each term says whether its low seven bits are at least 9, at least
// 14, or not those of a space; no term carries into the next byte).
inline std::size_t LeadingAsciiWhite(std::uint64_t eight) {
  constexpr std::uint64_t lows = 0x7F7F7F7F7F7F7F7Full, highs = 0x8080808080808080ull;
  const std::uint64_t low7 = eight & lows;
  const std::uint64_t atLeast9 = low7 + 0x7777777777777777ull;
  const std::uint64_t atLeast14 = low7 + 0x7272727272727272ull;
  const std::uint64_t notSpace = ((eight ^ 0x2020202020202020ull) & lows) + lows;
  // A byte with its own high bit set is no ASCII at all.
  const std::uint64_t white = ((atLeast9 & ~atLeast14) | ~notSpace) & ~eight & highs;
  const std::uint64_t stop = ~white & highs;
  return stop == 0 ? 8 : static_cast<std::size_t>(std::countr_zero(stop)) / 8;
}

// The parser's stack of keys or values, innermost last. What is moved out of a JsonValue or a
// JsonString holds nothing, so the entries a list or an object has taken are dropped without
// their destructors, and growing moves each entry once.
template <class T>
class ParseStack {
 public:
  ParseStack() = default;
  ParseStack(const ParseStack&) = delete;
  ParseStack& operator=(const ParseStack&) = delete;
  ~ParseStack() {
    for (std::size_t k = 0; k < size_; ++k) items_[k].~T();
    ::operator delete(items_);
  }

  std::size_t size() const { return size_; }
  T& back() { return items_[size_ - 1]; }
  template <class... Args>
  void emplace_back(Args&&... args) {
    if (size_ == capacity_) Grow();
    new (items_ + size_) T(std::forward<Args>(args)...);
    ++size_;
  }
  // The entries from base on.
  std::span<T> From(std::size_t base) { return {items_ + base, size_ - base}; }
  // The entries from base on, every one of them moved out of, removed.
  void DropMovedFrom(std::size_t base) { size_ = base; }

 private:
  [[gnu::noinline]] void Grow() {
    const std::size_t capacity = std::max<std::size_t>(64, 2 * capacity_);
    T* items = static_cast<T*>(::operator new(capacity * sizeof(T)));
    for (std::size_t k = 0; k < size_; ++k) new (items + k) T(std::move(items_[k]));
    ::operator delete(items_);
    items_ = items;
    capacity_ = capacity;
  }

  T* items_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

class Parser {
 public:
  explicit Parser(std::string_view s) : begin_(s.data()), p_(s.data()), end_(s.data() + s.size()) {}

  bool AtEnd() const { return p_ >= end_; }
  // The cursor in UTF-16 units.
  std::size_t Position() const { return static_cast<std::size_t>(p_ - begin_) - extra_; }

  // The value read last; the parser is done with it.
  JsonValue TakeValue() { return std::move(values_.back()); }

  // Reads one value onto the value stack. Values are built where they stay until their list or
  // object closes, so that a value is written once and moved once. Inline in the lists and
  // objects that read their elements with it, so that only a nested list or object is a call.
  [[gnu::always_inline]] void ReadValue(int depth) {
    const char32_t c = Peek();
    switch (c) {
      case '"':
        values_.emplace_back(ReadString());
        return;
      case '{':
        ReadObject(depth + 1);
        return;
      case '[':
        ReadArray(depth + 1);
        return;
      case 't':
        ReadLiteral("true");
        values_.emplace_back(true);
        return;
      case 'f':
        ReadLiteral("false");
        values_.emplace_back(false);
        return;
      case 'n':
        ReadLiteral("null");
        values_.emplace_back();
        return;
      default:
        if (c == '-' || IsUnicodeDigit(c)) {
          ReadNumber();
          return;
        }
        Fail("unexpected '" + CharText(c) + "' at " + std::to_string(Position()));
    }
  }

  void SkipWhitespace() {
    // ASCII white space is one unit per byte and goes eight bytes at a time.
    const char* p = p_;
    while (true) {
      std::size_t white = 8;
      while (white == 8 && end_ - p >= 8) {
        std::uint64_t eight;
        std::memcpy(&eight, p, 8);
        white = LeadingAsciiWhite(eight);
        p += white;
      }
      while (p < end_ && IsAsciiWhite(static_cast<unsigned char>(*p))) {
        ++p;
      }
      p_ = p;
      if (p >= end_ || static_cast<unsigned char>(*p) < 0x80) return;
      const text::DecodedChar d = Current();
      if (!d.valid || !text::IsUnicodeWhiteSpace(d.codePoint)) return;
      Advance(d);
      p = p_;
    }
  }

 private:
  [[noreturn]] static void Fail(const std::string& message) { throw FormatError(message); }
  [[noreturn]] void FailAt(const char* message) const { Fail(message + std::to_string(Position())); }

  std::string_view Whole() const { return {begin_, static_cast<std::size_t>(end_ - begin_)}; }

  // The character at the cursor; the cursor must not be at the end.
  text::DecodedChar Current() const {
    const unsigned char b = static_cast<unsigned char>(*p_);
    if (b < 0x80) {
      return {b, 1, 1, true};
    }
    return text::DecodeAt(Whole(), static_cast<std::size_t>(p_ - begin_));
  }

  void Advance(const text::DecodedChar& d) {
    p_ += d.bytes;
    extra_ += static_cast<std::size_t>(d.bytes - d.units);
  }

  char32_t Peek() {
    // Straight on a token (no white space before it) in most places of most texts, after one
    // space, or after a line break and indentation in a pretty-printed one: all are found here,
    // inline, with everything else out of line.
    if (p_ < end_) {
      const unsigned char b = static_cast<unsigned char>(*p_);
      if (b > ' ' && b < 0x80) {
        return b;
      }
      // One space, as after a colon or a comma in most written texts.
      if (b == ' ' && end_ - p_ >= 2) {
        const auto next = static_cast<unsigned char>(p_[1]);
        if (next > ' ' && next < 0x80) {
          ++p_;
          return next;
        }
      }
      // Up to two words of white space (a line break and an indentation of up to 14), each word
      // tested at once; the character after it is taken from the tested word, without reading
      // it again.
      for (int word = 0; word < 2 && end_ - p_ >= 8; ++word) {
        std::uint64_t eight;
        std::memcpy(&eight, p_, 8);
        const std::size_t white = LeadingAsciiWhite(eight);
        const auto next = static_cast<unsigned char>(eight >> (8 * (white & 7)));
        if (white < 8) {
          if (next >= 0x80) break;
          p_ += white;
          return next;
        }
        p_ += 8;
      }
    }
    return PeekAfterWhitespace();
  }

  [[gnu::noinline]] char32_t PeekAfterWhitespace() {
    SkipWhitespace();
    if (AtEnd()) {
      Fail("unexpected end");
    }
    return Current().codePoint;
  }

  void Expect(char c) {
    if (Peek() != static_cast<char32_t>(c)) [[unlikely]] {
      FailExpected(c);
    }
    ++p_;
  }

  [[noreturn, gnu::noinline]] void FailExpected(char c) const {
    Fail(std::string("expected '") + c + "' at " + std::to_string(Position()));
  }

  // Of a size known here, so that the comparison is a word or two rather than a call.
  template <std::size_t N>
  void ReadLiteral(const char (&lit)[N]) {
    // The literal is ASCII, so a byte comparison is a unit comparison.
    constexpr std::size_t size = N - 1;
    if (static_cast<std::size_t>(end_ - p_) < size || std::memcmp(p_, lit, size) != 0) [[unlikely]] {
      FailLiteral(lit);
    }
    p_ += size;
  }

  [[noreturn, gnu::noinline]] void FailLiteral(const char* lit) const {
    Fail("expected " + std::string(lit) + " at " + std::to_string(Position()));
  }

  void CheckDepth(int depth) const {
    if (depth > MiniJson::MaxDepth) {
      FailAt("nesting too deep at ");
    }
  }

  // ReadValue has already peeked, so the cursor is on the opening bracket.
  [[gnu::noinline]] void ReadObject(int depth) {
    CheckDepth(depth);
    Expect('{');
    if (Peek() == '}') {
      ++p_;
      values_.emplace_back(JsonObject());
      return;
    }
    // Keys and values gather on the parser's stacks and move into an object of the right size at
    // the closing brace, so that an object is allocated once instead of growing member by member.
    const std::size_t keyBase = keys_.size(), valueBase = values_.size();
    while (true) {
      if (Peek() != '"') {
        FailAt("expected key at ");
      }
      ReadKey();
      Expect(':');
      ReadValue(depth);
      const char32_t c = Peek();
      if (c == ',') {
        ++p_;
        continue;
      }
      if (c == '}') {
        ++p_;
        JsonObject object = JsonObject::MoveFrom(keys_.From(keyBase), values_.From(valueBase));
        keys_.DropMovedFrom(keyBase);
        values_.DropMovedFrom(valueBase);
        values_.emplace_back(std::move(object));
        return;
      }
      FailAt("expected ',' or '}' at ");
    }
  }

  [[gnu::noinline]] void ReadArray(int depth) {
    CheckDepth(depth);
    Expect('[');
    if (Peek() == ']') {
      ++p_;
      values_.emplace_back(JsonList());
      return;
    }
    const std::size_t base = values_.size();
    while (true) {
      ReadValue(depth);
      const char32_t c = Peek();
      if (c == ',') {
        ++p_;
        continue;
      }
      if (c == ']') {
        ++p_;
        JsonList list = JsonList::MoveFrom(values_.From(base));
        values_.DropMovedFrom(base);
        values_.emplace_back(std::move(list));
        return;
      }
      FailAt("expected ',' or ']' at ");
    }
  }

  // True when at least n code units follow the cursor.
  bool UnitsLeft(std::size_t n) const {
    std::size_t units = 0;
    for (std::size_t q = static_cast<std::size_t>(p_ - begin_); q < Whole().size() && units < n;) {
      const text::DecodedChar d = text::DecodeAt(Whole(), q);
      q += d.bytes;
      units += d.units;
    }
    return units >= n;
  }

  // A key onto the key stack; the cursor is on its opening quote. Most keys are short ASCII
  // names without escapes, which lie within the next two words: they are built from the words
  // as they were tested.
  void ReadKey() {
    if (end_ - p_ >= 17) {
      std::uint64_t low, high = 0;
      std::memcpy(&low, p_ + 1, 8);
      std::uint64_t stops = StringStops(low);
      std::size_t size = 0;
      if (stops == 0) {
        std::memcpy(&high, p_ + 9, 8);
        stops = StringStops(high);
        size = 8;
      }
      // Only the lowest mark is sure; it is on the byte the scan must stop at.
      size += static_cast<std::size_t>(std::countr_zero(stops)) / 8;
      if (stops != 0 && size <= 14 && p_[1 + size] == '"') {
        const auto bytes = [](std::size_t n) { return n >= 8 ? ~0ull : (1ull << (8 * n)) - 1; };
        keys_.emplace_back(JsonString::FromWords{}, low & bytes(size), size > 8 ? high & bytes(size - 8) : 0, size);
        p_ += size + 2;
        return;
      }
    }
    keys_.emplace_back(ReadString());
  }

  // The cursor is on the opening quote. The text stays valid until the next string is read.
  std::string_view ReadString() {
    ++p_;
    // Most strings hold no escape and only well-formed characters that are no surrogates: they
    // are found to the closing quote and taken in one go. Anything else goes on in
    // ReadStringRest from the first such character.
    const char* const start = p_;
    const char* p = p_;
    std::size_t extra = 0;
    // The byte the scan stopped at, taken from the tested word where it can be; -1 at the end.
    int stop = -1;
    while (true) {
      if (end_ - p >= 8) {
        std::uint64_t eight;
        std::memcpy(&eight, p, 8);
        const std::uint64_t stops = StringStops(eight);
        if (stops == 0) {
          p += 8;
          continue;
        }
        const int at = std::countr_zero(stops) / 8;
        p += at;
        stop = static_cast<unsigned char>(eight >> (8 * at));
      } else {
        while (p < end_ && *p != '"' && *p != '\\' && static_cast<unsigned char>(*p) < 0x80) {
          ++p;
        }
        if (p >= end_) break;
        stop = static_cast<unsigned char>(*p);
      }
      // A quote or a backslash, or the first byte of a character beyond ASCII.
      if (stop < 0x80) break;
      const int bytes = PlainSequenceLength(p, end_);
      if (bytes == 0) break;
      p += bytes;
      stop = -1;
      // Two or three bytes are one unit, four bytes two.
      extra += bytes == 4 ? 2 : static_cast<std::size_t>(bytes - 1);
    }
    p_ = p;
    extra_ += extra;
    if (stop == '"') {
      ++p_;
      return std::string_view(start, static_cast<std::size_t>(p - start));
    }
    return ReadStringRest(start);
  }

  [[gnu::noinline]] std::string_view ReadStringRest(const char* start) {
    scratch_.assign(start, static_cast<std::size_t>(p_ - start));
    text::UnitWriter writer(scratch_);
    while (true) {
      // Copy runs of plain ASCII in one go; everything else goes unit by unit.
      const char* const run = p_;
      while (p_ < end_) {
        const unsigned char b = static_cast<unsigned char>(*p_);
        if (b == '"' || b == '\\' || b >= 0x80) {
          break;
        }
        ++p_;
      }
      if (p_ > run) {
        writer.AddBytes(std::string_view(run, static_cast<std::size_t>(p_ - run)));
      }
      if (AtEnd()) {
        Fail("unterminated string");
      }
      const char b = *p_;
      if (b == '"') {
        ++p_;
        writer.Flush();
        return scratch_;
      }
      if (b == '\\') {
        ReadEscape(writer);
        continue;
      }
      const text::DecodedChar d = Current();
      if (!d.valid || text::IsHighSurrogate(d.codePoint) || text::IsLowSurrogate(d.codePoint)) {
        writer.AddUnit(d.codePoint);
      } else {
        writer.AddBytes(std::string_view(p_, d.bytes));
      }
      Advance(d);
    }
  }

  void ReadEscape(text::UnitWriter& writer) {
    const std::size_t escapeAt = Position();
    ++p_;
    if (AtEnd()) {
      Fail("bad escape");
    }
    const text::DecodedChar d = Current();
    Advance(d);
    switch (d.codePoint) {
      case '"':
        writer.AddByte('"');
        return;
      case '/':
        writer.AddByte('/');
        return;
      case '\\':
        writer.AddByte('\\');
        return;
      case 'b':
        writer.AddByte('\b');
        return;
      case 'f':
        writer.AddByte('\f');
        return;
      case 'n':
        writer.AddByte('\n');
        return;
      case 'r':
        writer.AddByte('\r');
        return;
      case 't':
        writer.AddByte('\t');
        return;
      case 'u':
        break;
      default:
        Fail("bad escape \\" + CharText(d.codePoint));
    }
    if (!UnitsLeft(4)) {
      Fail("bad unicode escape");
    }
    char32_t unit = 0;
    for (int k = 0; k < 4; ++k) {
      // Anything that is not an ASCII hex digit, multi-byte characters included, fails here
      // before the cursor could split a character.
      const char h = p_[k];
      unsigned digit = 0;
      if (h >= '0' && h <= '9') {
        digit = static_cast<unsigned>(h - '0');
      } else if (h >= 'a' && h <= 'f') {
        digit = static_cast<unsigned>(h - 'a' + 10);
      } else if (h >= 'A' && h <= 'F') {
        digit = static_cast<unsigned>(h - 'A' + 10);
      } else {
        Fail("bad unicode escape at " + std::to_string(escapeAt));
      }
      unit = unit * 16 + digit;
    }
    p_ += 4;
    writer.AddUnit(unit);
  }

  // Inline in ReadValue: numbers are among the commonest values.
  [[gnu::always_inline]] void ReadNumber() {
    const char* const start = p_;
    const char* p = p_;
    if (*p == '-') {
      ++p;
    }
    const char* const digits = p;
    // The digits' value as they are passed; it wraps beyond 19 digits, where it is not used.
    std::uint64_t mantissa = 0;
    p = AddDigits(p, mantissa);
    const std::ptrdiff_t count = p - digits;
    // The usual integer: up to 18 digits cannot overflow, and the number ends here.
    if (count > 0 && count <= 18 && EndsNumber(p)) {
      p_ = p;
      const auto magnitude = static_cast<std::int64_t>(mantissa);
      values_.emplace_back(start == digits ? magnitude : -magnitude);
      return;
    }
    // The usual fraction: digits, a point and digits, no exponent, at most 15 digits in all. The
    // digits as an integer and the power of ten are then both exact doubles, so their quotient
    // is the correctly rounded value, as from_chars would give it.
    if (count > 0 && count <= 15 && p < end_ && *p == '.') {
      const char* const q = AddDigits(p + 1, mantissa);
      const std::ptrdiff_t fraction = q - p - 1;
      if (count + fraction <= 15 && EndsNumber(q)) {
        p_ = q;
        const double magnitude = static_cast<double>(mantissa) / PowersOfTen[static_cast<std::size_t>(fraction)];
        values_.emplace_back(start == digits ? magnitude : -magnitude);
        return;
      }
    }
    ReadOtherNumber(start, p);
  }

  // Passes the ASCII digits from p on, taking each into value; returns the first byte after them.
  const char* AddDigits(const char* p, std::uint64_t& value) const {
    for (; p < end_ && IsAsciiDigit(*p); ++p) value = value * 10 + static_cast<unsigned>(*p - '0');
    return p;
  }

  static constexpr double PowersOfTen[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

  // True when the number's text ends at p: no further byte of a number, nor a character beyond
  // ASCII, which might be a digit of another script.
  bool EndsNumber(const char* p) const {
    return p == end_ || (!NumberByte[static_cast<unsigned char>(*p)] && static_cast<unsigned char>(*p) < 0x80);
  }

  // The rest of any number but a short integer, from its first byte that is no ASCII digit.
  [[gnu::noinline]] void ReadOtherNumber(const char* start, const char* p) {
    p_ = p;
    // Digits of other scripts belong to the number too (and make it a bad one).
    while (p_ < end_) {
      const unsigned char b = static_cast<unsigned char>(*p_);
      if (NumberByte[b]) {
        ++p_;
        continue;
      }
      if (b < 0x80) {
        break;
      }
      const text::DecodedChar d = Current();
      if (!d.valid || !IsUnicodeDigit(d.codePoint)) {
        break;
      }
      Advance(d);
    }
    const std::string_view t(start, static_cast<std::size_t>(p_ - start));
    const char* first = t.data();
    const char* last = t.data() + t.size();
    if (t.find_first_of(".eE") == std::string_view::npos) {
      // from_chars takes an optional minus and ASCII digits only, which is the integer rule.
      std::int64_t integer = 0;
      const auto [ptr, ec] = std::from_chars(first, last, integer);
      if (ec == std::errc() && ptr == last) {
        values_.emplace_back(integer);
        return;
      }
    }
    if (IsDoubleText(t)) {
      double number = 0;
      const auto [ptr, ec] = std::from_chars(first, last, number);
      if (ec == std::errc() && ptr == last) {
        values_.emplace_back(number);
        return;
      }
      // Too small to represent rounds to zero; too large cannot be written back, so it is
      // rejected rather than read as infinity.
      if (ec == std::errc::result_out_of_range && !IsOverflow(t)) {
        values_.emplace_back(t[0] == '-' ? -0.0 : 0.0);
        return;
      }
    }
    Fail("bad number " + std::string(t));
  }

  const char* const begin_;
  const char* p_;
  const char* const end_;
  // Bytes passed that are not units of their own (the tails of multi-byte characters), so that
  // the position in UTF-16 units is the byte offset less this.
  std::size_t extra_ = 0;
  ParseStack<JsonString> keys_;   // keys of the objects being read
  ParseStack<JsonValue> values_;  // values of the lists and objects being read
  std::string scratch_;           // a string with escapes or odd bytes, as it is decoded
};

// ---------------------------------------------------------------------------------------------
// Writer

// The writer's text: a growing buffer written through a cursor, without the per-character
// capacity checks and the zero filling of a std::string; handed over as a string at the end.
class Output {
 public:
  Output() = default;
  ~Output() { std::free(data_); }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  // Room for n more bytes at the cursor.
  char* Room(std::size_t n) {
    if (static_cast<std::size_t>(end_ - cursor_) < n) Grow(n);
    return cursor_;
  }
  void Advance(std::size_t n) { cursor_ += n; }
  // The cursor moved to at, which lies in the room last asked for.
  void Commit(char* at) { cursor_ = at; }
  void Put(char c) {
    *Room(1) = c;
    ++cursor_;
  }
  void Put(std::string_view text) {
    std::memcpy(Room(text.size()), text.data(), text.size());
    cursor_ += text.size();
  }
  std::string Text() const { return std::string(data_, static_cast<std::size_t>(cursor_ - data_)); }

 private:
  // realloc rather than a growing std::string: no zero filling, and large blocks move by
  // remapping instead of copying.
  void Grow(std::size_t n) {
    const std::size_t used = static_cast<std::size_t>(cursor_ - data_);
    const std::size_t capacity = std::max<std::size_t>({1024, 2 * static_cast<std::size_t>(end_ - data_), used + n});
    char* grown = static_cast<char*>(std::realloc(data_, capacity));
    if (!grown) throw std::bad_alloc();
    data_ = grown;
    cursor_ = grown + used;
    end_ = grown + capacity;
  }

  char* data_ = nullptr;
  char* cursor_ = nullptr;
  char* end_ = nullptr;
};

constexpr double PlacesScale[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};

// Writes a double that is a decimal of up to six places, as prices, rates and scales are (0.05,
// 4.99, 1500.5), without the general search for the shortest digits: with k the fewest places
// for which some whole m below 2^50 reads back (as m / 10^k) to the double itself, the digits of
// m are the shortest that do, and the ones the general search gives. Below 2^50 two k-place
// decimals lie more than two steps of a double apart, so only one can read back to it, and the
// rounded product finds it. False, with nothing written, for any other double.
bool WriteShortDecimal(Output& out, double value) {
  const double magnitude = std::fabs(value);
  // The range written in fixed notation; zero keeps its sign in the general path.
  if (!(magnitude >= 1e-4 && magnitude < 1e15)) return false;
  for (std::size_t k = 0; k < std::size(PlacesScale); ++k) {
    const double scaled = magnitude * PlacesScale[k];
    if (scaled >= 0x1p50) return false;
    // Rounded to the nearest whole number: below 2^52, adding 2^52 leaves no fraction bits.
    const double whole = (scaled + 0x1p52) - 0x1p52;
    if (whole / PlacesScale[k] != magnitude) continue;
    char digits[20];
    const auto m = static_cast<std::uint64_t>(whole);
    const auto count = static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, m).ptr - digits);
    // A sign, "0." and up to five zeros before the digits, or the digits and a point.
    char* at = out.Room(count + 8);
    if (value < 0) *at++ = '-';
    if (count > k) {
      std::memcpy(at, digits, count - k);
      at += count - k;
      if (k > 0) *at++ = '.';
    } else {
      *at++ = '0';
      *at++ = '.';
      std::memset(at, '0', k - count);
      at += k - count;
    }
    const std::size_t fraction = std::min(k, count);
    std::memcpy(at, digits + count - fraction, fraction);
    out.Commit(at + fraction);
    return true;
  }
  return false;
}

void WriteDouble(Output& out, double value) {
  if (!std::isfinite(value)) {
    throw FormatError("cannot serialize non-finite double");
  }
  if (WriteShortDecimal(out, value)) return;
  // to_chars without a precision gives the shortest text that reads back to the same double;
  // its scientific form hands over the digits and the decimal exponent to lay out ourselves.
  char sci[32];
  const char* const sciEnd = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific).ptr;
  const char* p = sci;
  const bool negative = *p == '-';
  if (negative) {
    ++p;
  }
  char digits[20];
  std::size_t count = 0;
  for (; *p != 'e'; ++p) {
    if (*p != '.') {
      digits[count++] = *p;
    }
  }
  int exponent = 0;
  std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), sciEnd, exponent);
  // At most a sign, "0.", four zeros and 17 digits, or 17 digits and "E-308" with a point.
  char* at = out.Room(32);
  if (negative) {
    *at++ = '-';
  }
  const auto put = [&at](const char* from, std::size_t n) {
    std::memcpy(at, from, n);
    at += n;
  };
  const auto zeros = [&at](std::size_t n) {
    std::memset(at, '0', n);
    at += n;
  };
  if (exponent >= 15 || exponent < -4) {
    // Mantissa, "E", sign and at least two exponent digits: 1E+15, 1.5E-07, 1E+308.
    *at++ = digits[0];
    if (count > 1) {
      *at++ = '.';
      put(digits + 1, count - 1);
    }
    *at++ = 'E';
    *at++ = exponent < 0 ? '-' : '+';
    const int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude < 10) {
      *at++ = '0';
    }
    at = std::to_chars(at, at + 4, magnitude).ptr;
  } else if (exponent < 0) {
    put("0.", 2);
    zeros(static_cast<std::size_t>(-exponent - 1));
    put(digits, count);
  } else {
    const std::size_t integerDigits = static_cast<std::size_t>(exponent) + 1;
    if (count <= integerDigits) {
      put(digits, count);
      zeros(integerDigits - count);
    } else {
      put(digits, integerDigits);
      *at++ = '.';
      put(digits + integerDigits, count - integerDigits);
    }
  }
  out.Commit(at);
}

// Bytes that WriteString escapes: control characters, the quote and the backslash.
constexpr auto Escaped = [] {
  std::array<bool, 256> escaped{};
  for (int c = 0; c < 0x20; ++c) escaped[static_cast<std::size_t>(c)] = true;
  escaped['"'] = escaped['\\'] = true;
  return escaped;
}();

// The high bit of each of the eight bytes that WriteString escapes (a byte-parallel test; as in
// StringStops only the lowest mark counts).
inline std::uint64_t EscapeMarks(std::uint64_t eight) {
  constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
  const auto zeros = [](std::uint64_t v) { return (v - ones) & ~v & highs; };
  const std::uint64_t control = (eight - ones * 0x20) & ~eight & highs;
  return control | zeros(eight ^ (ones * '"')) | zeros(eight ^ (ones * '\\'));
}

// Fewer than eight bytes, copied without a call.
inline void CopyShort(char* to, const char* from, std::size_t n) {
  if (n >= 4) {
    // Two four-byte pieces that overlap in the middle.
    std::uint32_t first, last;
    std::memcpy(&first, from, 4);
    std::memcpy(&last, from + n - 4, 4);
    std::memcpy(to, &first, 4);
    std::memcpy(to + n - 4, &last, 4);
  } else if (n > 0) {
    to[0] = from[0];
    to[n / 2] = from[n / 2];
    to[n - 1] = from[n - 1];
  }
}

// Writes the escape for byte c at at and returns the end of it.
char* WriteEscape(char* at, unsigned char c) {
  static constexpr char Hex[] = "0123456789abcdef";
  const auto two = [at](char second) {
    at[0] = '\\';
    at[1] = second;
    return at + 2;
  };
  switch (c) {
    case '\t':
      return two('t');
    case '\n':
      return two('n');
    case '\r':
      return two('r');
    case '"':
      return two('"');
    case '\\':
      return two('\\');
    default:
      std::memcpy(at, "\\u00", 4);
      at[4] = Hex[c >> 4];
      at[5] = Hex[c & 0x0F];
      return at + 6;
  }
}

[[gnu::noinline]] void WriteString(Output& out, std::string_view s) {
  const char* p = s.data();
  const char* const end = p + s.size();
  // Room for the text as it stands, its quotes and a whole word stored past its end: clean words
  // are copied as they are tested. Every escape asks for more.
  char* at = out.Room(s.size() + 10);
  *at++ = '"';
  while (p < end) {
    const std::size_t left = static_cast<std::size_t>(end - p);
    std::uint64_t eight;
    if (left >= 8) {
      std::memcpy(&eight, p, 8);
      std::memcpy(at, &eight, 8);
      const std::uint64_t marks = EscapeMarks(eight);
      if (marks == 0) {
        p += 8;
        at += 8;
        continue;
      }
      const std::size_t clean = static_cast<std::size_t>(std::countr_zero(marks)) / 8;
      p += clean;
      at += clean;
    } else {
      std::size_t clean = 0;
      if (s.size() >= 8) {
        // The last eight bytes of the text. Those before p are done with; they are replaced by
        // letters so that they neither mark nor borrow, and shifted out.
        std::memcpy(&eight, end - 8, 8);
        const std::uint64_t done = (1ull << (8 * (8 - left))) - 1;
        eight = (eight & ~done) | (0x6161616161616161ull & done);
        const std::uint64_t marks = EscapeMarks(eight) >> (8 * (8 - left));
        clean = marks == 0 ? left : static_cast<std::size_t>(std::countr_zero(marks)) / 8;
      } else {
        while (clean < left && !Escaped[static_cast<unsigned char>(p[clean])]) {
          ++clean;
        }
      }
      CopyShort(at, p, clean);
      p += clean;
      at += clean;
      if (p == end) break;
    }
    out.Commit(at);
    const auto c = static_cast<unsigned char>(*p++);
    at = WriteEscape(out.Room(6 + static_cast<std::size_t>(end - p) + 9), c);
  }
  *at++ = '"';
  out.Commit(at);
}

// The text of a value or key, with the punctuation that comes before and after it (none for 0): a
// short text without anything to escape is copied in two words, in one go with the punctuation,
// inline; anything else goes to WriteString.
inline void WriteText(Output& out, const JsonString& text, char before = 0, char after = 0) {
  std::uint64_t low, high;
  if (text.InlineWords(low, high)) {
    const std::size_t size = text.size();
    // The padding marks too (zero bytes are control characters), so only the text's bytes count.
    const std::uint64_t lowBytes = size >= 8 ? ~0ull : (1ull << (8 * size)) - 1;
    const std::uint64_t highBytes = size <= 8 ? 0 : (1ull << (8 * (size - 8))) - 1;
    if (((EscapeMarks(low) & lowBytes) | (EscapeMarks(high) & highBytes)) == 0) {
      char* at = out.Room(20);
      if (before != 0) *at++ = before;
      at[0] = '"';
      std::memcpy(at + 1, &low, 8);
      std::memcpy(at + 9, &high, 8);
      at[size + 1] = '"';
      at += size + 2;
      if (after != 0) *at++ = after;
      out.Commit(at);
      return;
    }
  }
  if (before != 0) out.Put(before);
  WriteString(out, text);
  if (after != 0) out.Put(after);
}

void WriteContainer(Output& out, const JsonValue& value);

// One value. Kept inline, so that the elements and members a container writes need no call
// unless they are containers themselves.
inline void Write(Output& out, const JsonValue& value) {
  switch (value.GetKind()) {
    case JsonValue::Kind::Null:
      out.Put("null");
      return;
    case JsonValue::Kind::Boolean:
      out.Put(value.AsBoolean() ? "true" : "false");
      return;
    case JsonValue::Kind::Integer: {
      char* at = out.Room(24);
      out.Commit(std::to_chars(at, at + 24, value.AsInteger()).ptr);
      return;
    }
    case JsonValue::Kind::Double:
      WriteDouble(out, value.AsDouble());
      return;
    case JsonValue::Kind::Text:
      WriteText(out, value.AsText());
      return;
    case JsonValue::Kind::List:
    case JsonValue::Kind::Object:
      WriteContainer(out, value);
      return;
  }
}

void WriteContainer(Output& out, const JsonValue& value) {
  if (value.IsList()) {
    out.Put('[');
    bool first = true;
    for (const JsonValue& element : value.AsList()) {
      if (!first) {
        out.Put(',');
      }
      first = false;
      Write(out, element);
    }
    out.Put(']');
    return;
  }
  out.Put('{');
  bool first = true;
  for (const JsonMember& member : value.AsObject()) {
    WriteText(out, member.key, first ? 0 : ',', ':');
    first = false;
    Write(out, member.value);
  }
  out.Put('}');
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// MiniJson

JsonValue MiniJson::Parse(std::string_view text) {
  Parser parser(text);
  parser.ReadValue(0);
  JsonValue value = parser.TakeValue();
  parser.SkipWhitespace();
  if (!parser.AtEnd()) {
    throw FormatError("trailing characters at " + std::to_string(parser.Position()));
  }
  return value;
}

JsonValue MiniJson::Parse(const char* text) {
  if (text == nullptr) {
    throw FormatError("null json");
  }
  return Parse(std::string_view(text));
}

bool MiniJson::TryParse(std::string_view text, JsonValue& value) {
  try {
    value = Parse(text);
    return true;
  } catch (const FormatError&) {
    value = JsonValue();
    return false;
  }
}

bool MiniJson::TryParse(const char* text, JsonValue& value) {
  if (text == nullptr) {
    value = JsonValue();
    return false;
  }
  return TryParse(std::string_view(text), value);
}

std::string MiniJson::Serialize(const JsonValue& value) {
  Output out;
  Write(out, value);
  return out.Text();
}

bool MiniJson::IsBlank(std::string_view text) {
  Parser parser(text);
  parser.SkipWhitespace();
  return parser.AtEnd();
}

}  // namespace quarvel
