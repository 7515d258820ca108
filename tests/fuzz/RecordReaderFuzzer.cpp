// The record serializer's reader on arbitrary bytes, into a record with a field of every kind it
// supports: it reads a record or throws RecordFormatError, and what it writes back reads again to
// the same record and the same text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "resources/RecordSerializer.h"

namespace {

enum class Shade : std::int8_t { Light = -1, Dark = 7 };

struct Inner {
  std::int64_t big = 0;
  std::uint16_t small = 0;
  std::string text;
  template <class V>
  void VisitFields(V& v) {
    v("big", big);
    v("small", small);
    v("text", text);
  }
  friend bool operator==(const Inner&, const Inner&) = default;
};

struct Everything {
  bool flag = false;
  std::int32_t i32 = 0;
  std::uint8_t u8 = 0;
  std::int64_t i64 = 0;
  std::uint64_t u64 = 0;
  float f = 0;
  double d = 0;
  Shade shade = Shade::Light;
  std::string text;
  Inner inner;
  std::vector<Inner> list;
  std::vector<std::vector<std::int32_t>> grid;
  std::vector<std::string> names;
  template <class V>
  void VisitFields(V& v) {
    v("flag", flag);
    v("i32", i32);
    v("u8", u8);
    v("i64", i64);
    v("u64", u64);
    v("f", f);
    v("d", d);
    v("shade", shade);
    v("text", text);
    v("inner", inner);
    v("list", list);
    v("grid", grid);
    v("names", names);
  }
  friend bool operator==(const Everything&, const Everything&) = default;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using engine::RecordSerializer;
  Everything record;
  try {
    record = RecordSerializer::FromJson<Everything>(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const engine::RecordFormatError&) {
    return 0;
  }
  const std::string text = RecordSerializer::ToJson(record);
  const auto again = RecordSerializer::FromJson<Everything>(text);
  QUARVEL_FUZZ_CHECK(again == record);
  QUARVEL_FUZZ_CHECK(RecordSerializer::ToJson(again) == text);
  return 0;
}
