#include "Meta/MiniJson.h"

#include <utf8proc.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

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

bool IsUnicodeWhiteSpace(char32_t cp) {
  if (cp == 0x20 || (cp >= 0x09 && cp <= 0x0D) || cp == 0x85) {
    return true;
  }
  if (cp < 0xA0) {
    return false;
  }
  const utf8proc_category_t category = utf8proc_category(static_cast<utf8proc_int32_t>(cp));
  return category == UTF8PROC_CATEGORY_ZS || category == UTF8PROC_CATEGORY_ZL ||
         category == UTF8PROC_CATEGORY_ZP;
}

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
    while (p_ < s_.size()) {
      const unsigned char b = static_cast<unsigned char>(s_[p_]);
      if (b < 0x80) {
        if (b != ' ' && (b < 0x09 || b > 0x0D)) {
          return;
        }
        ++p_;
        ++i_;
        continue;
      }
      const text::DecodedChar d = text::DecodeAt(s_, p_);
      if (!d.valid || !IsUnicodeWhiteSpace(d.codePoint)) {
        return;
      }
      p_ += d.bytes;
      i_ += d.units;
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
    JsonObject object;
    if (Peek() == '}') {
      ++p_;
      ++i_;
      return JsonValue(std::move(object));
    }
    while (true) {
      if (Peek() != '"') {
        Fail("expected key at " + std::to_string(i_));
      }
      std::string key;
      ReadString(key);
      Expect(':');
      JsonValue value = ReadValue(depth);
      object.Set(std::move(key), std::move(value));
      const char32_t c = Peek();
      const std::size_t at = i_;
      Advance(Current());
      if (c == ',') {
        continue;
      }
      if (c == '}') {
        return JsonValue(std::move(object));
      }
      Fail("expected ',' or '}' at " + std::to_string(at));
    }
  }

  JsonValue ReadArray(int depth) {
    CheckDepth(depth);
    Expect('[');
    JsonList list;
    if (Peek() == ']') {
      ++p_;
      ++i_;
      return JsonValue(std::move(list));
    }
    char32_t c = 0;
    std::size_t at = 0;
    do {
      list.push_back(ReadValue(depth));
      c = Peek();
      at = i_;
      Advance(Current());
    } while (c == ',');
    if (c != ']') {
      Fail("expected ',' or ']' at " + std::to_string(at));
    }
    return JsonValue(std::move(list));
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
};

// ---------------------------------------------------------------------------------------------
// Writer

void WriteDouble(std::string& out, double value) {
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
    out += '-';
  }
  if (exponent >= 15 || exponent < -4) {
    // Mantissa, "E", sign and at least two exponent digits: 1E+15, 1.5E-07, 1E+308.
    out += digits[0];
    if (digits.size() > 1) {
      out += '.';
      out.append(digits, 1);
    }
    out += 'E';
    out += exponent < 0 ? '-' : '+';
    const int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude < 10) {
      out += '0';
    }
    out += std::to_string(magnitude);
  } else if (exponent < 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out += digits;
  } else {
    const std::size_t integerDigits = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= integerDigits) {
      out += digits;
      out.append(integerDigits - digits.size(), '0');
    } else {
      out.append(digits, 0, integerDigits);
      out += '.';
      out.append(digits, integerDigits);
    }
  }
}

void WriteString(std::string& out, std::string_view s) {
  static constexpr char Hex[] = "0123456789abcdef";
  out += '"';
  std::size_t runStart = 0;
  for (std::size_t k = 0; k < s.size(); ++k) {
    const unsigned char c = static_cast<unsigned char>(s[k]);
    if (c >= 0x20 && c != '"' && c != '\\') {
      continue;
    }
    out.append(s, runStart, k - runStart);
    runStart = k + 1;
    switch (c) {
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      default:
        out += "\\u00";
        out += Hex[c >> 4];
        out += Hex[c & 0x0F];
        break;
    }
  }
  out.append(s, runStart, s.size() - runStart);
  out += '"';
}

void Write(std::string& out, const JsonValue& value) {
  switch (value.GetKind()) {
    case JsonValue::Kind::Null:
      out += "null";
      return;
    case JsonValue::Kind::Boolean:
      out += value.AsBoolean() ? "true" : "false";
      return;
    case JsonValue::Kind::Integer: {
      char buffer[24];
      const auto result = std::to_chars(buffer, buffer + sizeof buffer, value.AsInteger());
      out.append(buffer, result.ptr);
      return;
    }
    case JsonValue::Kind::Double:
      WriteDouble(out, value.AsDouble());
      return;
    case JsonValue::Kind::Text:
      WriteString(out, value.AsText());
      return;
    case JsonValue::Kind::List: {
      out += '[';
      bool first = true;
      for (const JsonValue& element : value.AsList()) {
        if (!first) {
          out += ',';
        }
        first = false;
        Write(out, element);
      }
      out += ']';
      return;
    }
    case JsonValue::Kind::Object: {
      out += '{';
      bool first = true;
      for (const JsonMember& member : value.AsObject()) {
        if (!first) {
          out += ',';
        }
        first = false;
        WriteString(out, member.key);
        out += ':';
        Write(out, member.value);
      }
      out += '}';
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
  std::string out;
  Write(out, value);
  return out;
}

bool MiniJson::IsBlank(std::string_view text) {
  Parser parser(text);
  parser.SkipWhitespace();
  return parser.AtEnd();
}

}  // namespace quarvel
