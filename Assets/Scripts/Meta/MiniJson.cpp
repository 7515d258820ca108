#include "Meta/MiniJson.h"

#include <utf8proc.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <new>

#include "Meta/TextTrim.h"
#include "Meta/TextUnits.h"

namespace quarvel {

// ---------------------------------------------------------------------------------------------
// JsonObject

namespace {

std::size_t HashKey(std::string_view key) { return std::hash<std::string_view>{}(key); }

}  // namespace

std::size_t JsonObject::IndexOf(std::string_view key) const {
  if (slots_.empty()) {
    for (std::size_t m = 0; m < members_.size(); ++m) {
      if (members_[m].key == key) {
        return m;
      }
    }
    return npos;
  }
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t s = HashKey(key) & mask;; s = (s + 1) & mask) {
    const std::uint32_t slot = slots_[s];
    if (slot == 0) {
      return npos;
    }
    if (members_[slot - 1].key == key) {
      return slot - 1;
    }
  }
}

void JsonObject::IndexInsert(std::size_t member) {
  const std::size_t mask = slots_.size() - 1;
  std::size_t s = HashKey(members_[member].key) & mask;
  while (slots_[s] != 0) {
    s = (s + 1) & mask;
  }
  slots_[s] = static_cast<std::uint32_t>(member + 1);
}

void JsonObject::Reindex() {
  slots_.clear();
  if (members_.size() <= LinearLimit) {
    return;
  }
  // Keep the table at most half full so that probe runs stay short.
  std::size_t capacity = 32;
  while (capacity < members_.size() * 2) {
    capacity *= 2;
  }
  slots_.assign(capacity, 0);
  for (std::size_t m = 0; m < members_.size(); ++m) {
    IndexInsert(m);
  }
}

const JsonValue* JsonObject::Find(std::string_view key) const {
  const std::size_t m = IndexOf(key);
  return m == npos ? nullptr : &members_[m].value;
}

JsonValue* JsonObject::Find(std::string_view key) {
  const std::size_t m = IndexOf(key);
  return m == npos ? nullptr : &members_[m].value;
}

void JsonObject::Set(std::string key, JsonValue value) {
  const std::size_t m = IndexOf(key);
  if (m != npos) {
    members_[m].value = std::move(value);
    return;
  }
  members_.push_back(JsonMember{std::move(key), std::move(value)});
  if (members_.size() > LinearLimit && members_.size() * 2 > slots_.size()) {
    Reindex();
  } else if (!slots_.empty()) {
    IndexInsert(members_.size() - 1);
  }
}

JsonObject JsonObject::FromMembers(std::vector<JsonMember> members) {
  JsonObject object;
  object.members_ = std::move(members);
  std::vector<JsonMember>& m = object.members_;
  // Repeated keys are rare: look for one first, and fold them only when there is one.
  bool repeated = false;
  if (m.size() <= LinearLimit) {
    for (std::size_t i = 1; i < m.size() && !repeated; ++i)
      for (std::size_t j = 0; j < i && !repeated; ++j) repeated = m[i].key == m[j].key;
  } else {
    // The index, built here with a check for a key already in it.
    std::size_t capacity = 32;
    while (capacity < m.size() * 2) capacity *= 2;
    object.slots_.assign(capacity, 0);
    const std::size_t mask = capacity - 1;
    for (std::size_t i = 0; i < m.size() && !repeated; ++i) {
      std::size_t slot = HashKey(m[i].key) & mask;
      while (object.slots_[slot] != 0 && !repeated) {
        repeated = m[object.slots_[slot] - 1].key == m[i].key;
        slot = (slot + 1) & mask;
      }
      object.slots_[slot] = static_cast<std::uint32_t>(i + 1);
    }
  }
  if (!repeated) return object;
  std::vector<JsonMember> all = std::move(m);
  object.members_.clear();
  object.slots_.clear();
  for (JsonMember& member : all) object.Set(std::move(member.key), std::move(member.value));
  return object;
}

bool JsonObject::Remove(std::string_view key) {
  const std::size_t m = IndexOf(key);
  if (m == npos) {
    return false;
  }
  members_.erase(members_.begin() + static_cast<std::ptrdiff_t>(m));
  Reindex();
  return true;
}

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

// True when any of the eight bytes is a quote, a backslash or not ASCII: the bytes a string's
// scan must stop at (a byte-parallel test, no branch per byte).
inline bool StopsString(std::uint64_t eight) {
  constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
  const auto hasZero = [](std::uint64_t v) { return (v - ones) & ~v & highs; };
  return ((hasZero(eight ^ (ones * '"')) | hasZero(eight ^ (ones * '\\'))) | (eight & highs)) != 0;
}

class Parser {
 public:
  explicit Parser(std::string_view s) : s_(s) {}

  bool AtEnd() const { return p_ >= s_.size(); }
  std::size_t Position() const { return i_; }

  JsonValue ReadValue(int depth) {
    const char32_t c = Peek();
    switch (c) {
      case '"': {
        std::string text;
        ReadString(text);
        return JsonValue(std::move(text));
      }
      case '{':
        return ReadObject(depth + 1);
      case '[':
        return ReadArray(depth + 1);
      case 't':
        ReadLiteral("true");
        return JsonValue(true);
      case 'f':
        ReadLiteral("false");
        return JsonValue(false);
      case 'n':
        ReadLiteral("null");
        return JsonValue();
      default:
        if (c == '-' || IsUnicodeDigit(c)) {
          return ReadNumber();
        }
        Fail("unexpected '" + CharText(c) + "' at " + std::to_string(i_));
    }
  }

  void SkipWhitespace() {
    // ASCII white space is one unit per byte, so only the bytes are counted here; runs of
    // indentation go eight spaces at a time.
    const char* const data = s_.data();
    const std::size_t size = s_.size();
    std::size_t p = p_;
    while (true) {
      while (p + 8 <= size) {
        std::uint64_t eight;
        std::memcpy(&eight, data + p, 8);
        if (eight != 0x2020202020202020ull) break;
        p += 8;
      }
      while (p < size) {
        const unsigned char b = static_cast<unsigned char>(data[p]);
        if (b != ' ' && (b < 0x09 || b > 0x0D)) break;
        ++p;
      }
      i_ += p - p_;
      p_ = p;
      if (p >= size || static_cast<unsigned char>(data[p]) < 0x80) return;
      const text::DecodedChar d = text::DecodeAt(s_, p_);
      if (!d.valid || !text::IsUnicodeWhiteSpace(d.codePoint)) return;
      p_ += d.bytes;
      i_ += d.units;
      p = p_;
    }
  }

 private:
  [[noreturn]] static void Fail(const std::string& message) { throw FormatError(message); }

  // The character at the cursor; the cursor must not be at the end.
  text::DecodedChar Current() const {
    const unsigned char b = static_cast<unsigned char>(s_[p_]);
    if (b < 0x80) {
      return {b, 1, 1, true};
    }
    return text::DecodeAt(s_, p_);
  }

  void Advance(const text::DecodedChar& d) {
    p_ += d.bytes;
    i_ += d.units;
  }

  char32_t Peek() {
    // Straight on a token (no white space before it) in most places of most texts: kept small
    // so that it inlines, with the rest out of line.
    if (p_ < s_.size()) {
      const unsigned char b = static_cast<unsigned char>(s_[p_]);
      if (b > ' ' && b < 0x80) {
        return b;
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
    if (Peek() != static_cast<char32_t>(c)) {
      Fail(std::string("expected '") + c + "' at " + std::to_string(i_));
    }
    ++p_;
    ++i_;
  }

  void ReadLiteral(std::string_view lit) {
    // The literal is ASCII, so a byte comparison is a unit comparison.
    if (s_.substr(p_, lit.size()) != lit) {
      Fail("expected " + std::string(lit) + " at " + std::to_string(i_));
    }
    p_ += lit.size();
    i_ += lit.size();
  }

  void CheckDepth(int depth) const {
    if (depth > MiniJson::MaxDepth) {
      Fail("nesting too deep at " + std::to_string(i_));
    }
  }

  // ReadValue has already peeked, so the cursor is on the opening bracket.
  JsonValue ReadObject(int depth) {
    CheckDepth(depth);
    Expect('{');
    if (Peek() == '}') {
      ++p_;
      ++i_;
      return JsonValue(JsonObject());
    }
    // Members gather on the parser's stack and move into an object of the right size at the
    // closing brace, so that an object is allocated once instead of growing member by member.
    const std::size_t base = memberStack_.size();
    while (true) {
      if (Peek() != '"') {
        Fail("expected key at " + std::to_string(i_));
      }
      std::string key;
      ReadString(key);
      Expect(':');
      memberStack_.push_back(JsonMember{std::move(key), ReadValue(depth)});
      const char32_t c = Peek();
      const std::size_t at = i_;
      Advance(Current());
      if (c == ',') {
        continue;
      }
      if (c == '}') {
        return JsonValue(JsonObject::FromMembers(TakeFrom(memberStack_, base)));
      }
      Fail("expected ',' or '}' at " + std::to_string(at));
    }
  }

  // The entries from base to the end of a stack, moved out of it.
  template <class T>
  static std::vector<T> TakeFrom(std::vector<T>& stack, std::size_t base) {
    const auto first = stack.begin() + static_cast<std::ptrdiff_t>(base);
    std::vector<T> taken(std::make_move_iterator(first), std::make_move_iterator(stack.end()));
    stack.erase(first, stack.end());
    return taken;
  }

  JsonValue ReadArray(int depth) {
    CheckDepth(depth);
    Expect('[');
    if (Peek() == ']') {
      ++p_;
      ++i_;
      return JsonValue(JsonList());
    }
    const std::size_t base = valueStack_.size();
    char32_t c = 0;
    std::size_t at = 0;
    do {
      valueStack_.push_back(ReadValue(depth));
      c = Peek();
      at = i_;
      Advance(Current());
    } while (c == ',');
    if (c != ']') {
      Fail("expected ',' or ']' at " + std::to_string(at));
    }
    return JsonValue(TakeFrom(valueStack_, base));
  }

  // True when at least n code units follow the cursor.
  bool UnitsLeft(std::size_t n) const {
    std::size_t units = 0;
    for (std::size_t q = p_; q < s_.size() && units < n;) {
      const text::DecodedChar d = text::DecodeAt(s_, q);
      q += d.bytes;
      units += d.units;
    }
    return units >= n;
  }

  void ReadString(std::string& out) {
    Expect('"');
    // Most strings hold no escape and only well-formed characters that are no surrogates: they
    // are found to the closing quote and copied in one go. Anything else goes on below from the
    // first such character.
    const std::size_t start = p_;
    std::size_t units = 0;
    while (p_ < s_.size()) {
      std::uint64_t eight;
      if (p_ + 8 <= s_.size() && (std::memcpy(&eight, s_.data() + p_, 8), !StopsString(eight))) {
        p_ += 8;
        units += 8;
        continue;
      }
      const unsigned char b = static_cast<unsigned char>(s_[p_]);
      if (b < 0x80) {
        if (b == '"' || b == '\\') {
          break;
        }
        ++p_;
        ++units;
        continue;
      }
      const text::DecodedChar d = text::DecodeAt(s_, p_);
      if (!d.valid || text::IsHighSurrogate(d.codePoint) || text::IsLowSurrogate(d.codePoint)) {
        break;
      }
      p_ += d.bytes;
      units += d.units;
    }
    out.assign(s_.data() + start, p_ - start);
    i_ += units;
    if (p_ < s_.size() && s_[p_] == '"') {
      ++p_;
      ++i_;
      return;
    }
    text::UnitWriter writer(out);
    while (true) {
      // Copy runs of plain ASCII in one go; everything else goes unit by unit.
      const std::size_t runStart = p_;
      while (p_ < s_.size()) {
        const unsigned char b = static_cast<unsigned char>(s_[p_]);
        if (b == '"' || b == '\\' || b >= 0x80) {
          break;
        }
        ++p_;
      }
      if (p_ > runStart) {
        i_ += p_ - runStart;
        writer.AddBytes(s_.substr(runStart, p_ - runStart));
      }
      if (AtEnd()) {
        Fail("unterminated string");
      }
      const char b = s_[p_];
      if (b == '"') {
        ++p_;
        ++i_;
        writer.Flush();
        return;
      }
      if (b == '\\') {
        ReadEscape(writer);
        continue;
      }
      const text::DecodedChar d = text::DecodeAt(s_, p_);
      if (!d.valid || text::IsHighSurrogate(d.codePoint) || text::IsLowSurrogate(d.codePoint)) {
        writer.AddUnit(d.codePoint);
      } else {
        writer.AddBytes(s_.substr(p_, d.bytes));
      }
      Advance(d);
    }
  }

  void ReadEscape(text::UnitWriter& writer) {
    const std::size_t escapeAt = i_;
    ++p_;
    ++i_;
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
      const char h = s_[p_ + static_cast<std::size_t>(k)];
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
    i_ += 4;
    writer.AddUnit(unit);
  }

  JsonValue ReadNumber() {
    const std::size_t start = p_;
    if (s_[p_] == '-') {
      ++p_;
      ++i_;
    }
    while (p_ < s_.size()) {
      const char b = s_[p_];
      if (IsAsciiDigit(b) || b == '.' || b == 'e' || b == 'E' || b == '+' || b == '-') {
        ++p_;
        ++i_;
        continue;
      }
      if (static_cast<unsigned char>(b) < 0x80) {
        break;
      }
      const text::DecodedChar d = text::DecodeAt(s_, p_);
      if (!d.valid || !IsUnicodeDigit(d.codePoint)) {
        break;
      }
      Advance(d);
    }
    const std::string_view t = s_.substr(start, p_ - start);
    const char* first = t.data();
    const char* last = t.data() + t.size();
    if (t.find_first_of(".eE") == std::string_view::npos) {
      // from_chars takes an optional minus and ASCII digits only, which is the integer rule.
      std::int64_t integer = 0;
      const auto [ptr, ec] = std::from_chars(first, last, integer);
      if (ec == std::errc() && ptr == last) {
        return JsonValue(integer);
      }
    }
    if (IsDoubleText(t)) {
      double number = 0;
      const auto [ptr, ec] = std::from_chars(first, last, number);
      if (ec == std::errc() && ptr == last) {
        return JsonValue(number);
      }
      // Too small to represent rounds to zero; too large cannot be written back, so it is
      // rejected rather than read as infinity.
      if (ec == std::errc::result_out_of_range && !IsOverflow(t)) {
        return JsonValue(t[0] == '-' ? -0.0 : 0.0);
      }
    }
    Fail("bad number " + std::string(t));
  }

  std::string_view s_;
  std::size_t p_ = 0;  // byte index into s_
  std::size_t i_ = 0;  // the same position in UTF-16 code units, as messages report it
  std::vector<JsonMember> memberStack_;  // members of the objects being read, innermost last
  std::vector<JsonValue> valueStack_;    // elements of the lists being read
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
  void Grow(std::size_t n) {
    const std::size_t used = static_cast<std::size_t>(cursor_ - data_);
    const std::size_t capacity = std::max<std::size_t>({256, 2 * static_cast<std::size_t>(end_ - data_), used + n});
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

void WriteDouble(Output& out, double value) {
  if (!std::isfinite(value)) {
    throw FormatError("cannot serialize non-finite double");
  }
  // to_chars without a precision gives the shortest text that reads back to the same double;
  // its scientific form hands over the digits and the decimal exponent to lay out ourselves.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  const std::string_view sci(buffer, static_cast<std::size_t>(result.ptr - buffer));
  std::size_t k = 0;
  const bool negative = sci[0] == '-';
  if (negative) {
    ++k;
  }
  std::string digits;
  for (; sci[k] != 'e'; ++k) {
    if (sci[k] != '.') {
      digits += sci[k];
    }
  }
  int exponent = 0;
  std::from_chars(sci.data() + k + 1 + (sci[k + 1] == '+' ? 1 : 0), sci.data() + sci.size(), exponent);
  if (negative) {
    out.Put('-');
  }
  if (exponent >= 15 || exponent < -4) {
    // Mantissa, "E", sign and at least two exponent digits: 1E+15, 1.5E-07, 1E+308.
    out.Put(digits[0]);
    if (digits.size() > 1) {
      out.Put('.');
      out.Put(std::string_view(digits).substr(1));
    }
    out.Put('E');
    out.Put(exponent < 0 ? '-' : '+');
    const int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude < 10) {
      out.Put('0');
    }
    out.Put(std::to_string(magnitude));
  } else if (exponent < 0) {
    out.Put("0.");
    out.Put(std::string(static_cast<std::size_t>(-exponent - 1), '0'));
    out.Put(digits);
  } else {
    const std::size_t integerDigits = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= integerDigits) {
      out.Put(digits);
      out.Put(std::string(integerDigits - digits.size(), '0'));
    } else {
      out.Put(std::string_view(digits).substr(0, integerDigits));
      out.Put('.');
      out.Put(std::string_view(digits).substr(integerDigits));
    }
  }
}

// Bytes that WriteString escapes: control characters, the quote and the backslash.
constexpr auto Escaped = [] {
  std::array<bool, 256> escaped{};
  for (int c = 0; c < 0x20; ++c) escaped[static_cast<std::size_t>(c)] = true;
  escaped['"'] = escaped['\\'] = true;
  return escaped;
}();

void WriteString(Output& out, std::string_view s) {
  static constexpr char Hex[] = "0123456789abcdef";
  out.Put('"');
  std::size_t runStart = 0;
  for (std::size_t k = 0; k < s.size(); ++k) {
    const unsigned char c = static_cast<unsigned char>(s[k]);
    if (!Escaped[c]) {
      continue;
    }
    out.Put(s.substr(runStart, k - runStart));
    runStart = k + 1;
    switch (c) {
      case '\t':
        out.Put("\\t");
        break;
      case '\n':
        out.Put("\\n");
        break;
      case '\r':
        out.Put("\\r");
        break;
      case '"':
        out.Put("\\\"");
        break;
      case '\\':
        out.Put("\\\\");
        break;
      default: {
        char* at = out.Room(6);
        std::memcpy(at, "\\u00", 4);
        at[4] = Hex[c >> 4];
        at[5] = Hex[c & 0x0F];
        out.Advance(6);
        break;
      }
    }
  }
  out.Put(s.substr(runStart));
  out.Put('"');
}

void Write(Output& out, const JsonValue& value) {
  switch (value.GetKind()) {
    case JsonValue::Kind::Null:
      out.Put("null");
      return;
    case JsonValue::Kind::Boolean:
      out.Put(value.AsBoolean() ? "true" : "false");
      return;
    case JsonValue::Kind::Integer: {
      char* at = out.Room(24);
      out.Advance(static_cast<std::size_t>(std::to_chars(at, at + 24, value.AsInteger()).ptr - at));
      return;
    }
    case JsonValue::Kind::Double:
      WriteDouble(out, value.AsDouble());
      return;
    case JsonValue::Kind::Text:
      WriteString(out, value.AsText());
      return;
    case JsonValue::Kind::List: {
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
    case JsonValue::Kind::Object: {
      out.Put('{');
      bool first = true;
      for (const JsonMember& member : value.AsObject()) {
        if (!first) {
          out.Put(',');
        }
        first = false;
        WriteString(out, member.key);
        out.Put(':');
        Write(out, member.value);
      }
      out.Put('}');
      return;
    }
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// MiniJson

JsonValue MiniJson::Parse(std::string_view text) {
  Parser parser(text);
  JsonValue value = parser.ReadValue(0);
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
