#pragma once
// The tree of plain values that MiniJson reads and writes: null, boolean, 64-bit integer, double,
// text, list and object (text keys in order of first insertion).
//
// Every value is 16 bytes and owns what it holds: a text of up to 14 bytes sits inside the value,
// a longer text, a list's elements and an object's members each in one heap block of their own.
// Copies are deep; moves steal the block and leave null (or an empty text, list or object)
// behind.
#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace quarvel {

enum class JsonKind : std::uint8_t { Null, Boolean, Integer, Double, Text, List, Object };

class JsonValue;
struct JsonMember;

// Every representation a JsonValue holds is two words, the first of which carries the kind in
// its low byte, so the kind can be read whichever representation is active, and values are
// built and moved as two whole words.
constexpr std::uint64_t KindBits = 0xFF;

// Owned UTF-8 text of a value or a key.
class JsonString {
 public:
  JsonString() noexcept = default;
  explicit JsonString(std::string_view text);
  JsonString(const JsonString& other) : JsonString(other.View()) {}
  JsonString(JsonString&& other) noexcept : head_(other.head_), tail_(other.tail_) {
    other.head_ = EmptyHead;
    other.tail_ = 0;
  }
  JsonString& operator=(const JsonString& other);
  JsonString& operator=(JsonString&& other) noexcept;
  ~JsonString() { Release(); }

  const char* data() const;
  std::size_t size() const { return IsLong() ? head_ >> 32 : (head_ >> 8) & 0xFF; }
  bool empty() const { return size() == 0; }
  std::string_view View() const { return {data(), size()}; }
  operator std::string_view() const { return View(); }

  // A text of up to 14 bytes as two zero-padded words (bytes 0..7 and 8..15), so that it can be
  // tested and copied a word at a time; false for a longer text.
  bool InlineWords(std::uint64_t& low, std::uint64_t& high) const {
    if (IsLong()) return false;
    low = head_ >> 16 | tail_ << 48;
    high = tail_ >> 16;
    return true;
  }

  // A text of up to 14 bytes from its two words as InlineWords gives them (zero beyond the text).
  struct FromWords {};
  JsonString(FromWords, std::uint64_t low, std::uint64_t high, std::size_t size) noexcept
      : head_(EmptyHead | std::uint64_t{size} << 8 | low << 16), tail_(low >> 48 | high << 16) {}

  friend bool operator==(const JsonString& a, const JsonString& b);
  friend bool operator==(const JsonString& a, std::string_view b) { return a.View() == b; }

 private:
  static constexpr std::size_t ShortCapacity = 14;
  static constexpr std::uint64_t LongMark = 0xFF;
  static constexpr std::uint64_t EmptyHead = static_cast<std::uint64_t>(JsonKind::Text);

  bool IsLong() const { return ((head_ >> 8) & 0xFF) == LongMark; }
  void SetLong(std::string_view text);
  void Release() noexcept;
  void ReleaseLong() noexcept;

  // Short (up to 14 bytes): byte 1 of head_ the size, bytes 2..15 of the two words the text,
  // zero-padded so that equal short texts have equal words. Long: byte 1 of head_ LongMark,
  // its top half the size, tail_ the heap block.
  std::uint64_t head_ = EmptyHead;
  std::uint64_t tail_ = 0;
};

// A list of values in one block, grown by doubling.
class JsonList {
 public:
  using iterator = JsonValue*;
  using const_iterator = const JsonValue*;

  JsonList() noexcept = default;
  JsonList(std::initializer_list<JsonValue> values);
  JsonList(const JsonList& other);
  JsonList(JsonList&& other) noexcept;
  JsonList& operator=(const JsonList& other);
  JsonList& operator=(JsonList&& other) noexcept;
  ~JsonList() { Release(); }

  std::size_t size() const { return head_ >> 32; }
  bool empty() const { return size() == 0; }
  iterator begin() { return items_; }
  iterator end();
  const_iterator begin() const { return items_; }
  const_iterator end() const;
  JsonValue& operator[](std::size_t index);
  const JsonValue& operator[](std::size_t index) const;

  void push_back(JsonValue value);
  // A list of exactly these values, moved out of where they are.
  static JsonList MoveFrom(std::span<JsonValue> values);

  friend bool operator==(const JsonList& a, const JsonList& b);

 private:
  std::size_t Capacity() const;
  void Reserve(std::size_t capacity);
  void Release() noexcept;

  static constexpr std::uint64_t Head = static_cast<std::uint64_t>(JsonKind::List);
  void SetSize(std::size_t size) { head_ = Head | std::uint64_t{size} << 32; }

  // The kind, and the size in the top half.
  std::uint64_t head_ = Head;
  // Elements, after a header word that holds the capacity; null while the list never held any.
  JsonValue* items_ = nullptr;
};

// An object: members in order of first insertion, keys compared byte for byte. Setting an
// existing key replaces its value in place, so a repeated key keeps its first position.
class JsonObject {
 public:
  using const_iterator = const JsonMember*;

  JsonObject() noexcept = default;
  JsonObject(const JsonObject& other);
  JsonObject(JsonObject&& other) noexcept;
  JsonObject& operator=(const JsonObject& other);
  JsonObject& operator=(JsonObject&& other) noexcept;
  ~JsonObject() { Release(); }

  std::size_t size() const { return head_ >> 32; }
  bool empty() const { return size() == 0; }
  const_iterator begin() const;
  const_iterator end() const;

  const JsonValue* Find(std::string_view key) const;
  JsonValue* Find(std::string_view key);
  bool Contains(std::string_view key) const { return IndexOf(key) != npos; }
  // Replaces the value of an existing key in place, or appends a new member.
  void Set(std::string_view key, JsonValue value);
  bool Remove(std::string_view key);
  // An object of these members (keys[i] names values[i]), moved out of where they are, as Set
  // would build it one by one: a repeated key keeps its first position and takes its last value.
  static JsonObject MoveFrom(std::span<JsonString> keys, std::span<JsonValue> values);

  friend bool operator==(const JsonObject& a, const JsonObject& b);

 private:
  struct Block;
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);
  // Small objects are searched linearly; larger ones get a hash index so that reading an object
  // with many members stays linear in its size.
  static constexpr std::size_t LinearLimit = 8;

  JsonMember* Members() const;
  std::size_t IndexOf(std::string_view key) const;
  // A block for capacity members (with an index when that is beyond LinearLimit), the current
  // members moved into it.
  void Regrow(std::size_t capacity);
  void Reindex();
  // False when the key is already indexed (the member is then left out of the index).
  bool IndexInsert(std::size_t member);
  void Release() noexcept;

  static constexpr std::uint64_t Head = static_cast<std::uint64_t>(JsonKind::Object);
  void SetSize(std::size_t size) { head_ = Head | std::uint64_t{size} << 32; }

  // The kind, and the size in the top half.
  std::uint64_t head_ = Head;
  Block* block_ = nullptr;
};

class JsonValue {
 public:
  using Kind = JsonKind;

  JsonValue() noexcept : scalar_{} {}
  JsonValue(std::nullptr_t) noexcept : scalar_{} {}
  JsonValue(bool value) noexcept : scalar_{Scalar::Head(Kind::Boolean), {.integer = value}} {}
  template <std::integral T>
  requires(!std::same_as<T, bool> && (std::is_signed_v<T> || sizeof(T) < sizeof(std::int64_t))) JsonValue(T value)
  noexcept : scalar_{Scalar::Head(Kind::Integer), {.integer = static_cast<std::int64_t>(value)}} {}
  template <std::floating_point T>
  JsonValue(T value) noexcept : scalar_{Scalar::Head(Kind::Double), {.number = static_cast<double>(value)}} {}
  JsonValue(std::string_view value) : text_(value) {}
  JsonValue(const std::string& value) : text_(value) {}
  JsonValue(const char* value) : text_(value) {}
  JsonValue(JsonString value) noexcept : text_(std::move(value)) {}
  JsonValue(JsonList value) noexcept : list_(std::move(value)) {}
  JsonValue(JsonObject value) noexcept : object_(std::move(value)) {}

  JsonValue(const JsonValue& other);
  JsonValue(JsonValue&& other) noexcept;
  JsonValue& operator=(const JsonValue& other);
  JsonValue& operator=(JsonValue&& other) noexcept;
  ~JsonValue() { Release(); }

  // Every alternative begins with the word that holds the kind, so any of them can be asked.
  Kind GetKind() const { return static_cast<Kind>(scalar_.head & KindBits); }
  bool IsNull() const { return GetKind() == Kind::Null; }
  bool IsBoolean() const { return GetKind() == Kind::Boolean; }
  bool IsInteger() const { return GetKind() == Kind::Integer; }
  bool IsDouble() const { return GetKind() == Kind::Double; }
  bool IsText() const { return GetKind() == Kind::Text; }
  bool IsList() const { return GetKind() == Kind::List; }
  bool IsObject() const { return GetKind() == Kind::Object; }

  // Reading a kind the value does not hold is a programming error (std::bad_variant_access).
  bool AsBoolean() const { return Checked(Kind::Boolean).scalar_.integer != 0; }
  std::int64_t AsInteger() const { return Checked(Kind::Integer).scalar_.integer; }
  double AsDouble() const { return Checked(Kind::Double).scalar_.number; }
  // A JsonString reads as a std::string_view; either is valid while this value holds the text.
  const JsonString& AsText() const { return Checked(Kind::Text).text_; }
  const JsonList& AsList() const { return Checked(Kind::List).list_; }
  JsonList& AsList() { return const_cast<JsonList&>(std::as_const(*this).AsList()); }
  const JsonObject& AsObject() const { return Checked(Kind::Object).object_; }
  JsonObject& AsObject() { return const_cast<JsonObject&>(std::as_const(*this).AsObject()); }

  // The member of an object, or null when this is no object or has no such member.
  const JsonValue* Find(std::string_view key) const { return IsObject() ? object_.Find(key) : nullptr; }

  friend bool operator==(const JsonValue& a, const JsonValue& b);

 private:
  struct Scalar {
    static constexpr std::uint64_t Head(Kind kind) { return static_cast<std::uint64_t>(kind); }
    std::uint64_t head = Head(Kind::Null);
    // A boolean is the integer 0 or 1.
    union {
      std::int64_t integer = 0;
      double number;
    };
  };

  const JsonValue& Checked(Kind kind) const {
    if (GetKind() != kind) ThrowWrongKind();
    return *this;
  }
  [[noreturn]] static void ThrowWrongKind();
  void Release() noexcept;

  union {
    Scalar scalar_;
    JsonString text_;
    JsonList list_;
    JsonObject object_;
  };
};

struct JsonMember {
  JsonString key;
  JsonValue value;

  friend bool operator==(const JsonMember&, const JsonMember&) = default;
};

// Pointer arithmetic needs the element types complete.
inline JsonList::iterator JsonList::end() { return items_ + size(); }
inline JsonList::const_iterator JsonList::end() const { return items_ + size(); }
inline JsonValue& JsonList::operator[](std::size_t index) { return items_[index]; }
inline const JsonValue& JsonList::operator[](std::size_t index) const { return items_[index]; }
inline JsonObject::const_iterator JsonObject::end() const { return begin() + size(); }

inline JsonString::JsonString(std::string_view text) {
  const std::size_t size = text.size();
  if (size > ShortCapacity) {
    SetLong(text);
    return;
  }
  // The text's bytes as two zero-padded words, gathered in registers: first (bytes 0..7) and
  // second (bytes 8..13). Only the text's own bytes are read, in pieces that may overlap.
  const char* const p = text.data();
  const auto byte = [p](std::size_t k) { return std::uint64_t{static_cast<unsigned char>(p[k])} << (8 * k); };
  std::uint64_t first = 0, second = 0;
  if (size >= 8) {
    std::memcpy(&first, p, 8);
    if (size > 8) {
      // The last eight bytes, shifted down so that byte 8 comes first.
      std::memcpy(&second, p + size - 8, 8);
      second >>= 8 * (16 - size);
    }
  } else if (size >= 4) {
    std::uint32_t low, high;
    std::memcpy(&low, p, 4);
    std::memcpy(&high, p + size - 4, 4);
    first = low | std::uint64_t{high} << (8 * (size - 4));
  } else if (size > 0) {
    first = byte(0) | byte(size / 2) | byte(size - 1);
  }
  head_ = EmptyHead | std::uint64_t{size} << 8 | first << 16;
  tail_ = first >> 48 | second << 16;
}

inline const char* JsonString::data() const {
  // A short text starts at byte 2 of the object (the low bytes of head_ on a little-endian CPU).
  static_assert(std::endian::native == std::endian::little);
  return IsLong() ? reinterpret_cast<const char*>(tail_) : reinterpret_cast<const char*>(this) + 2;
}

inline void JsonString::Release() noexcept {
  if (IsLong()) ReleaseLong();
}

inline bool operator==(const JsonString& a, const JsonString& b) {
  // A text is long exactly when it does not fit inline, so a short text equals only a short one.
  // Equal heads hold the same mark: two short texts then differ only in their tails, two long
  // ones (of the same size) in their bytes.
  if (a.head_ != b.head_) return false;
  return a.tail_ == b.tail_ || (a.IsLong() && a.View() == b.View());
}

// Every representation is two words that point nowhere into the value itself, so moving any of
// them is copying its words; what was moved from holds no block any more and becomes null.
inline JsonValue::JsonValue(JsonValue&& other) noexcept : scalar_(other.scalar_) { new (&other.scalar_) Scalar{}; }

inline void JsonValue::Release() noexcept {
  switch (GetKind()) {
    case Kind::Text:
      text_.~JsonString();
      break;
    case Kind::List:
      list_.~JsonList();
      break;
    case Kind::Object:
      object_.~JsonObject();
      break;
    default:
      break;
  }
}

}  // namespace quarvel
