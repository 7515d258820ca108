/*
 * Does the part of record reading and writing that needs no knowledge of the field type. On
 * output, the Append functions add one value at a time to the caller's string. On input, Document
 * parses the text and owns the tree, and Root, Member and At hand out Nodes that point into it, so
 * a Node must not outlive its Document. The As functions check a value's kind and range and report
 * a mismatch through ThrowKind, which spells out the Where chain.
 */
#include "resources/RecordSerializer.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

namespace engine::record_detail {

namespace {

using Json = nlohmann::json;

const Json* AsJson(const void* value) { return static_cast<const Json*>(value); }

void AppendHexEscape(std::string& out, unsigned char c) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\u00";
  out += kHex[c >> 4];
  out += kHex[c & 0xF];
}

// Length of the well-formed UTF-8 sequence starting at text[i], or 0 when it is not one.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
  // Plain char may be signed, and 0xC3 would then compare as a negative number.
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  std::size_t length = 0;
  // These bounds apply to the second byte alone; later bytes may use the full 80 to BF range. For
  // example E0 80 80 fails because 0x80 is below the raised limit 0xA0.
  unsigned char lo = 0x80;
  unsigned char hi = 0xBF;
  // C0 and C1 are left out because they could only start overlong forms of ASCII.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) lo = 0xA0;  // overlong
    if (lead == 0xED) hi = 0x9F;  // UTF-16 surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) lo = 0x90;  // overlong
    if (lead == 0xF4) hi = 0x8F;  // above U+10FFFF
  } else {
    return 0;
  }
  // Must come before the continuation bytes are read: a lead byte cut off at the end of the text
  // would otherwise index past it.
  if (i + length > text.size()) return 0;
  if (byte(i + 1) < lo || byte(i + 1) > hi) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  }
  return length;
}

}  // namespace

void AppendSigned(std::string& out, std::int64_t value) {
  // The longest int64 takes 20 characters with its sign, so to_chars cannot run out of room and
  // its error code needs no check.
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

void AppendUnsigned(std::string& out, std::uint64_t value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

void AppendDouble(std::string& out, double value) {
  // JSON has no spelling for these; writing one would make the whole text unreadable.
  if (!std::isfinite(value)) throw RecordFormatError("cannot write a non-finite number");
  // "-0" would read back as the integer 0 and lose its sign.
  if (value == 0.0 && std::signbit(value)) {
    out += "-0.0";
    return;
  }
  // The shortest form of a double takes at most 24 characters, as in -2.2250738585072014e-308.
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);  // shortest round trip
  out.append(buffer, result.ptr);
}

void AppendString(std::string& out, std::string_view text) {
  out += '"';
  std::size_t i = 0;
  while (i < text.size()) {
    // Runs of plain printable ASCII, the usual content, are copied in one go.
    std::size_t plain = i;
    while (plain < text.size()) {
      const auto p = static_cast<unsigned char>(text[plain]);
      if (p < 0x20 || p >= 0x80 || p == '"' || p == '\\') break;
      ++plain;
    }
    if (plain > i) {
      out.append(text.substr(i, plain - i));
      i = plain;
      continue;
    }
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      switch (c) {
        case '"':
          out += "\\\"";
          break;
        case '\\':
          out += "\\\\";
          break;
        case '\b':
          out += "\\b";
          break;
        case '\f':
          out += "\\f";
          break;
        case '\n':
          out += "\\n";
          break;
        case '\r':
          out += "\\r";
          break;
        case '\t':
          out += "\\t";
          break;
        default:
          if (c < 0x20) {
            AppendHexEscape(out, c);
          } else {
            out += static_cast<char>(c);
          }
      }
      ++i;
      continue;
    }
    const std::size_t length = Utf8SequenceLength(text, i);
    if (length == 0) {
      out += "\xEF\xBF\xBD";  // U+FFFD for a byte that starts no well-formed sequence
      // Skips one byte rather than the length the lead promised, so a good character after it
      // survives: E2 followed by 'A' gives U+FFFD and then A.
      ++i;
    } else {
      out.append(text.substr(i, length));
      i += length;
    }
  }
  out += '"';
}

// Recurses to the root first, so the parts come out from the outside in. The root has neither
// parent nor member and adds nothing, hence no leading dot: "branches", then "[1]", then
// ".amount".
std::string Where::Text() const {
  std::string text = parent != nullptr ? parent->Text() : std::string();
  if (member != nullptr) {
    if (!text.empty()) text += '.';
    text += member;
  } else if (parent != nullptr) {
    text += '[' + std::to_string(index) + ']';
  }
  return text;
}

void ThrowKind(const Where& where, const char* expected) {
  throw RecordFormatError("member \"" + where.Text() + "\": expected " + expected);
}

// A missing member and an explicit null look the same here, which is how Read zeroes both. The As
// functions dereference value_ unchecked and rely on this test having been made first.
bool Node::IsNull() const { return value_ == nullptr || AsJson(value_)->is_null(); }
bool Node::IsObject() const { return value_ != nullptr && AsJson(value_)->is_object(); }
bool Node::IsArray() const { return value_ != nullptr && AsJson(value_)->is_array(); }

Node Node::Member(const char* name) const {
  const Json& json = *AsJson(value_);
  const auto it = json.find(name);
  return Node(it == json.end() ? nullptr : &*it);
}

std::size_t Node::Size() const { return AsJson(value_)->size(); }
// The library does not check the index, so it must be below Size().
Node Node::At(std::size_t index) const { return Node(&(*AsJson(value_))[index]); }

bool Node::AsBool(const Where& where) const {
  const Json& json = *AsJson(value_);
  if (!json.is_boolean()) ThrowKind(where, "true or false");
  return json.get<bool>();
}

std::int64_t Node::AsSigned(std::int64_t min, std::int64_t max, const Where& where) const {
  const Json& json = *AsJson(value_);
  // The parser stores non-negative integers as unsigned and negative ones as signed, so both forms
  // must be handled. Here only the upper limit can fail: 200 for an 8-bit field exceeds 127.
  if (json.is_number_unsigned()) {
    const auto value = json.get<std::uint64_t>();
    if (value > static_cast<std::uint64_t>(max)) ThrowKind(where, "an integer in range");
    return static_cast<std::int64_t>(value);
  }
  if (!json.is_number_integer()) ThrowKind(where, "an integer");
  const auto value = json.get<std::int64_t>();
  if (value < min || value > max) ThrowKind(where, "an integer in range");
  return value;
}

std::uint64_t Node::AsUnsigned(std::uint64_t max, const Where& where) const {
  const Json& json = *AsJson(value_);
  if (!json.is_number_integer()) ThrowKind(where, "an integer");
  // What is left is a negative number such as -1: an integer, but out of range for the field, so
  // the message says that.
  if (!json.is_number_unsigned()) ThrowKind(where, "an integer in range");
  const auto value = json.get<std::uint64_t>();
  if (value > max) ThrowKind(where, "an integer in range");
  return value;
}

double Node::AsDouble(const Where& where) const {
  const Json& json = *AsJson(value_);
  // Integers are accepted too, since AppendDouble writes 2.0 as "2".
  if (!json.is_number()) ThrowKind(where, "a number");
  return json.get<double>();
}

std::string Node::AsString(const Where& where) const {
  const Json& json = *AsJson(value_);
  if (!json.is_string()) ThrowKind(where, "a text");
  return json.get<std::string>();
}

namespace {

// The parser's message quotes the text it stopped at, and that may be any bytes: they reach the
// log as \xNN escapes, never raw.
std::string Printable(std::string_view text) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      out += c;
    } else {
      out += "\\x";
      out += Hex[byte >> 4];
      out += Hex[byte & 0xF];
    }
  }
  return out;
}

}  // namespace

struct Document::Impl {
  Json root;
};

Document::Document(std::string_view text) : impl_(std::make_unique<Impl>()) {
  try {
    impl_->root = Json::parse(text);
  } catch (const Json::exception& error) {
    throw RecordFormatError(Printable(error.what()));
  }
}

// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares it.
Document::~Document() = default;

Node Document::Root() const { return Node(&impl_->root); }

}  // namespace engine::record_detail
