/*
 * Sends failed assertions to a replaceable handler; execution never continues past the failed
 * check.
 */
#include "core/Assert.h"

#include <atomic>
#include <cstdlib>
#include <string>

#include "core/Log.h"

namespace engine {
namespace {

std::atomic<AssertHandler> handler{&LogAndAbort};

}  // namespace

AssertHandler SetAssertHandler(AssertHandler replacement) {
  // Null becomes the default here, so AssertFailed can call the stored pointer unchecked.
  return handler.exchange(replacement ? replacement : &LogAndAbort);
}

void LogAndAbort(const AssertFailure& failure) {
  Log::Error(std::string("assertion failed: ") + failure.message + " (" + failure.condition + ") at " + failure.file +
             ":" + std::to_string(failure.line));
  std::abort();
}

void AssertFailed(const char* condition, const char* message, const char* file, int line) {
  handler.load()(AssertFailure{condition, message, file, line});
  // Reached when a handler returns; a throwing one leaves earlier.
  std::abort();
}

}  // namespace engine
