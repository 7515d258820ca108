#pragma once
// The JSON object serializer for plain records.
//
// A record is a struct that lists its fields, in order, to a visitor:
//
//   struct Reward {
//     std::int32_t itemId = 0;
//     std::int32_t amount = 0;
//     template <class V> void VisitFields(V& v) { v("itemId", itemId); v("amount", amount); }
//   };
//
// The same function serves writing and reading, so the member names and their order are
// written once. A field may be: bool, any integer type, an enum (stored as its underlying
// integer), float or double, std::string, another record, or a std::vector of any of these.
//
// Writing gives compact JSON (no white space between tokens) with the members in field order.
// Integers are written in decimal and round-trip exactly at any width; doubles are written in
// the shortest form that reads back to the same value; text is escaped so that any std::string
// gives valid JSON (bytes that are not UTF-8 become U+FFFD, since a file that cannot be read
// back is worse than one changed character).
//
// Reading matches members by name. Members the record does not name are ignored; fields the
// text does not hold, or holds as null, read as zero values (0, false, empty text, empty list,
// and a nested record with all of its fields zero) whatever the record's own initialisers say,
// so a reader can tell "absent" from "written with the default". A value of the wrong kind or
// out of the field's range (a float's range too: what is read can always be written back) throws
// RecordFormatError naming the member.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class RecordFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace record_detail {

// Accepts any field; only used to detect the VisitFields member.
struct AnyFieldProbe {
  template <class F>
  void operator()(const char*, F&) {}
};

}  // namespace record_detail

template <class T>
concept SerializableRecord = std::is_class_v<T> && requires(T& record, record_detail::AnyFieldProbe& probe) {
  record.VisitFields(probe);
};

namespace record_detail {

template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {};

// Text output helpers (RecordSerializer.cpp).
void AppendSigned(std::string& out, std::int64_t value);
void AppendUnsigned(std::string& out, std::uint64_t value);
void AppendDouble(std::string& out, double value);
void AppendString(std::string& out, std::string_view text);

// Where a value sits in the document ("branches[1].leaves[0].amount"), kept as a chain on the
// stack and spelled out only for an error message.
struct Where {
  const Where* parent = nullptr;
  const char* member = nullptr;  // null for a list element
  std::size_t index = 0;
  std::string Text() const;
};

// A read-only view of one value of a parsed document. A missing member is a null node.
class Node {
 public:
  bool IsNull() const;
  bool IsObject() const;
  bool IsArray() const;
  Node Member(const char* name) const;  // null node when absent
  std::size_t Size() const;             // array length
  Node At(std::size_t index) const;
  bool AsBool(const Where& where) const;
  std::int64_t AsSigned(std::int64_t min, std::int64_t max, const Where& where) const;
  std::uint64_t AsUnsigned(std::uint64_t max, const Where& where) const;
  double AsDouble(const Where& where) const;
  std::string AsString(const Where& where) const;

  explicit Node(const void* value) : value_(value) {}

 private:
  const void* value_;  // a nlohmann::json, or null for a missing member
};

// Owns the parsed document; throws RecordFormatError when the text is not JSON.
class Document {
 public:
  explicit Document(std::string_view text);
  ~Document();
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;
  Node Root() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

[[noreturn]] void ThrowKind(const Where& where, const char* expected);

template <class F>
void Write(std::string& out, const F& value);

class Writer {
 public:
  explicit Writer(std::string& out) : out_(out) {}
  template <class F>
  void operator()(const char* name, F& field) {
    out_ += first_ ? '{' : ',';
    first_ = false;
    AppendString(out_, name);
    out_ += ':';
    Write(out_, field);
  }
  void Finish() { out_ += first_ ? "{}" : "}"; }

 private:
  std::string& out_;
  bool first_ = true;
};

template <class F>
void Write(std::string& out, const F& value) {
  if constexpr (std::is_same_v<F, bool>) {
    out += value ? "true" : "false";
  } else if constexpr (std::is_enum_v<F>) {
    Write(out, static_cast<std::underlying_type_t<F>>(value));
  } else if constexpr (std::is_integral_v<F> && std::is_signed_v<F>) {
    AppendSigned(out, value);
  } else if constexpr (std::is_integral_v<F>) {
    AppendUnsigned(out, value);
  } else if constexpr (std::is_floating_point_v<F>) {
    AppendDouble(out, static_cast<double>(value));
  } else if constexpr (std::is_convertible_v<const F&, std::string_view>) {
    AppendString(out, value);
  } else if constexpr (IsVector<F>::value) {
    out += '[';
    bool first = true;
    for (const auto& element : value) {
      if (!first) out += ',';
      first = false;
      Write(out, element);
    }
    out += ']';
  } else if constexpr (SerializableRecord<F>) {
    Writer writer(out);
    // Visiting only reads the fields; VisitFields is one non-const function for both directions.
    const_cast<F&>(value).VisitFields(writer);
    writer.Finish();
  } else {
    static_assert(sizeof(F) == 0, "field type not supported by the record serializer");
  }
}

template <class F>
void Zero(F& field);

struct ZeroVisitor {
  template <class F>
  void operator()(const char*, F& field) const {
    Zero(field);
  }
};

template <class F>
void Zero(F& field) {
  if constexpr (IsVector<F>::value || std::is_same_v<F, std::string>) {
    field.clear();
  } else if constexpr (SerializableRecord<F>) {
    ZeroVisitor zero;
    field.VisitFields(zero);
  } else {
    field = F{};
  }
}

template <class F>
void Read(Node node, F& field, const Where& where);

class Reader {
 public:
  Reader(Node object, const Where& where) : object_(object), where_(where) {}
  template <class F>
  void operator()(const char* name, F& field) {
    Read(object_.Member(name), field, Where{&where_, name, 0});
  }

 private:
  Node object_;
  const Where& where_;
};

template <class F>
void Read(Node node, F& field, const Where& where) {
  if (node.IsNull()) {
    Zero(field);
  } else if constexpr (std::is_same_v<F, bool>) {
    field = node.AsBool(where);
  } else if constexpr (std::is_enum_v<F>) {
    std::underlying_type_t<F> raw{};
    Read(node, raw, where);
    field = static_cast<F>(raw);
  } else if constexpr (std::is_integral_v<F> && std::is_signed_v<F>) {
    field = static_cast<F>(node.AsSigned(std::numeric_limits<F>::min(), std::numeric_limits<F>::max(), where));
  } else if constexpr (std::is_integral_v<F>) {
    field = static_cast<F>(node.AsUnsigned(std::numeric_limits<F>::max(), where));
  } else if constexpr (std::is_floating_point_v<F>) {
    // A number beyond the field's range (1e300 for a float, 1e999 for anything) would read as
    // infinity, which the writer cannot write back: refused like an integer out of range.
    const double value = node.AsDouble(where);
    if (!(value >= -static_cast<double>(std::numeric_limits<F>::max()) &&
          value <= static_cast<double>(std::numeric_limits<F>::max())))
      ThrowKind(where, "a number in range");
    field = static_cast<F>(value);
  } else if constexpr (std::is_same_v<F, std::string>) {
    field = node.AsString(where);
  } else if constexpr (IsVector<F>::value) {
    if (!node.IsArray()) ThrowKind(where, "a list");
    field.clear();
    field.resize(node.Size());
    for (std::size_t i = 0; i < field.size(); ++i) {
      Read(node.At(i), field[i], Where{&where, nullptr, i});
    }
  } else if constexpr (SerializableRecord<F>) {
    if (!node.IsObject()) ThrowKind(where, "an object");
    Reader reader(node, where);
    field.VisitFields(reader);
  } else {
    static_assert(sizeof(F) == 0, "field type not supported by the record serializer");
  }
}

}  // namespace record_detail

class RecordSerializer {
 public:
  template <SerializableRecord T>
  static std::string ToJson(const T& record) {
    std::string out;
    record_detail::Write(out, record);
    return out;
  }

  // Reads a record from text holding one JSON object; throws RecordFormatError when the text
  // is not JSON, not an object, or holds a member of the wrong kind.
  template <SerializableRecord T>
  static T FromJson(std::string_view json) {
    T record{};
    FromJsonInto(json, record);
    return record;
  }

  // As FromJson, into an existing record (every field is overwritten, absent ones with zero).
  template <SerializableRecord T>
  static void FromJsonInto(std::string_view json, T& record) {
    record_detail::Document document(json);
    const record_detail::Node root = document.Root();
    if (!root.IsObject()) throw RecordFormatError("expected a JSON object");
    record_detail::Read(root, record, record_detail::Where{});
  }
};

}  // namespace engine
