// MiniJson.Parse on arbitrary bytes: it either reads a value or throws FormatError, and what it
// writes back is input it reads again to the same text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "Json/MiniJson.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using quarvel::JsonValue;
  using quarvel::MiniJson;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  JsonValue value;
  try {
    value = MiniJson::Parse(text);
  } catch (const quarvel::FormatError&) {
    JsonValue other = JsonValue(1);
    QUARVEL_FUZZ_CHECK(!MiniJson::TryParse(text, other) && other.IsNull());
    return 0;
  }
  JsonValue again;
  QUARVEL_FUZZ_CHECK(MiniJson::TryParse(text, again) && again == value);
  // The first write may still change kinds (-0.0 and whole doubles read back as integers);
  // from the second write on the text is stable.
  const std::string first = MiniJson::Serialize(value);
  const std::string second = MiniJson::Serialize(MiniJson::Parse(first));
  const std::string third = MiniJson::Serialize(MiniJson::Parse(second));
  QUARVEL_FUZZ_CHECK(second == third);
  return 0;
}
