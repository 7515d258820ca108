// Not a fuzzer of the game: tools/run-fuzzers.sh runs it on tests/fuzz/canary/signed-overflow
// and requires it to fail, which proves that the fuzz build stops on undefined behaviour rather
// than printing a report and carrying on.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size >= 4 && std::memcmp(data, "UB!", 3) == 0) {
    volatile int base = std::numeric_limits<int>::max();
    volatile int sum = base + data[3];  // a signed overflow for any fourth byte above 0
    (void)sum;
  }
  return 0;
}
