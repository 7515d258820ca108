#pragma once
// Shared by the fuzz targets.
#include <cstdio>
#include <cstdlib>

namespace quarvel::fuzz {

// Replaces the engine log's sink by one that drops every line: the parsers warn per skipped
// entry, and printing those would make fuzzing slow and its output unreadable. Call once from
// LLVMFuzzerInitialize.
void SilenceLog();

}  // namespace quarvel::fuzz

// A property of the code under test that must hold for every input; a violation is a finding.
#define QUARVEL_FUZZ_CHECK(condition)                                                    \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                      \
    }                                                                                    \
  } while (false)
