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
#include <cstddef>
#include <cstdint>
#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "Meta/FormatError.h"

namespace quarvel {

class JsonValue;
struct JsonMember;

using JsonList = std::vector<JsonValue>;

// An object: members in order of first insertion, keys compared byte for byte. Setting an
// existing key replaces its value in place, so a repeated key keeps its first position.
class JsonObject {
 public:
  using const_iterator = std::vector<JsonMember>::const_iterator;

  std::size_t size() const;
  bool empty() const;
  const_iterator begin() const;
  const_iterator end() const;

  const JsonValue* Find(std::string_view key) const;
  JsonValue* Find(std::string_view key);
  bool Contains(std::string_view key) const { return IndexOf(key) != npos; }
  // Replaces the value of an existing key in place, or appends a new member.
  void Set(std::string key, JsonValue value);
  // An object of these members as Set would build it one by one: a repeated key keeps its first
  // position and takes its last value. Cheaper than Set for many members at once.
  static JsonObject FromMembers(std::vector<JsonMember> members);
  bool Remove(std::string_view key);

  friend bool operator==(const JsonObject& a, const JsonObject& b);

 private:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);
  // Small objects are searched linearly; larger ones get a hash index so that reading an object
  // with many members stays linear in its size.
  static constexpr std::size_t LinearLimit = 8;

  std::size_t IndexOf(std::string_view key) const;
  void IndexInsert(std::size_t member);
  void Reindex();

  std::vector<JsonMember> members_;
  // Open addressing over member indices + 1 (0 = free); empty while the object is small.
  std::vector<std::uint32_t> slots_;
};

class JsonValue {
 public:
  enum class Kind : std::uint8_t { Null, Boolean, Integer, Double, Text, List, Object };

  // Defined after JsonMember: building the variant needs every alternative complete.
  JsonValue() noexcept;
  JsonValue(std::nullptr_t) noexcept;
  JsonValue(bool value);
  template <std::integral T>
    requires(!std::same_as<T, bool> && (std::is_signed_v<T> || sizeof(T) < sizeof(std::int64_t)))
  JsonValue(T value);
  template <std::floating_point T>
  JsonValue(T value);
  JsonValue(std::string value);
  JsonValue(std::string_view value);
  JsonValue(const char* value);
  JsonValue(JsonList value);
  JsonValue(JsonObject value);

  Kind GetKind() const { return static_cast<Kind>(value_.index()); }
  bool IsNull() const { return GetKind() == Kind::Null; }
  bool IsBoolean() const { return GetKind() == Kind::Boolean; }
  bool IsInteger() const { return GetKind() == Kind::Integer; }
  bool IsDouble() const { return GetKind() == Kind::Double; }
  bool IsText() const { return GetKind() == Kind::Text; }
  bool IsList() const { return GetKind() == Kind::List; }
  bool IsObject() const { return GetKind() == Kind::Object; }

  // Reading a kind the value does not hold is a programming error (std::bad_variant_access).
  bool AsBoolean() const { return std::get<bool>(value_); }
  std::int64_t AsInteger() const { return std::get<std::int64_t>(value_); }
  double AsDouble() const { return std::get<double>(value_); }
  const std::string& AsText() const { return std::get<std::string>(value_); }
  const JsonList& AsList() const { return std::get<JsonList>(value_); }
  JsonList& AsList() { return std::get<JsonList>(value_); }
  const JsonObject& AsObject() const { return std::get<JsonObject>(value_); }
  JsonObject& AsObject() { return std::get<JsonObject>(value_); }

  // The member of an object, or null when this is no object or has no such member.
  const JsonValue* Find(std::string_view key) const {
    return IsObject() ? AsObject().Find(key) : nullptr;
  }

  friend bool operator==(const JsonValue& a, const JsonValue& b) { return a.value_ == b.value_; }

 private:
  // The index order matches Kind.
  std::variant<std::monostate, bool, std::int64_t, double, std::string, JsonList, JsonObject> value_;
};

struct JsonMember {
  std::string key;
  JsonValue value;

  friend bool operator==(const JsonMember&, const JsonMember&) = default;
};

inline JsonValue::JsonValue() noexcept = default;
inline JsonValue::JsonValue(std::nullptr_t) noexcept {}
inline JsonValue::JsonValue(bool value) : value_(value) {}
template <std::integral T>
  requires(!std::same_as<T, bool> && (std::is_signed_v<T> || sizeof(T) < sizeof(std::int64_t)))
JsonValue::JsonValue(T value) : value_(static_cast<std::int64_t>(value)) {}
template <std::floating_point T>
JsonValue::JsonValue(T value) : value_(static_cast<double>(value)) {}
inline JsonValue::JsonValue(std::string value) : value_(std::move(value)) {}
inline JsonValue::JsonValue(std::string_view value) : value_(std::string(value)) {}
inline JsonValue::JsonValue(const char* value) : value_(std::string(value)) {}
inline JsonValue::JsonValue(JsonList value) : value_(std::move(value)) {}
inline JsonValue::JsonValue(JsonObject value) : value_(std::move(value)) {}

inline std::size_t JsonObject::size() const { return members_.size(); }
inline bool JsonObject::empty() const { return members_.empty(); }
inline JsonObject::const_iterator JsonObject::begin() const { return members_.begin(); }
inline JsonObject::const_iterator JsonObject::end() const { return members_.end(); }
inline bool operator==(const JsonObject& a, const JsonObject& b) { return a.members_ == b.members_; }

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
