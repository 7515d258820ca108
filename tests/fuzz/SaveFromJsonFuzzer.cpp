// SaveManager.FromJson on any text: none, or a migrated record whose file text reads back to
// the same record and the same text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "Meta/SaveManager.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  quarvel::fuzz::SilenceLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quarvel;
  const auto record = SaveManager::FromJson(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!record) {
    return 0;
  }
  QUARVEL_FUZZ_CHECK(record->version == SaveData::CurrentVersion);
  QUARVEL_FUZZ_CHECK(record->unlockedLevels >= 1 && record->coins >= 0 && record->magnets >= 0);
  const std::string text = SaveManager::ToJson(*record);
  const auto again = SaveManager::FromJson(text);
  QUARVEL_FUZZ_CHECK(again && *again == *record);
  QUARVEL_FUZZ_CHECK(SaveManager::ToJson(*again) == text);
  return 0;
}
