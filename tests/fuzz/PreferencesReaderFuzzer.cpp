// The preference store's file reader on arbitrary bytes: it reads the ints and strings of a JSON
// object or throws, and what the store writes back reads again to the same values.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "resources/PreferencesFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace engine;
  PreferenceValues values;
  try {
    values = ReadPreferences(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const PreferencesFormatError&) {
    return 0;
  }
  const std::string text = WritePreferences(values);
  QUARVEL_FUZZ_CHECK(ReadPreferences(text) == values);
  QUARVEL_FUZZ_CHECK(WritePreferences(ReadPreferences(text)) == text);
  return 0;
}
