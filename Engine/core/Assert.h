#pragma once
// Programmer mistakes stop the program with a message, in every build type: a bare assert()
// vanishes under NDEBUG and the code after it then runs on the broken state it guarded against.
// Runtime failures (files, content, the network) are never asserted; they return a value the
// caller checks.
//
//   ENGINE_ASSERT(parent != this, "an object cannot be its own parent");
//
// The default handler logs the failure as an error and aborts. Tests may install a handler that
// throws, to show a check fires without ending the test program; a handler that returns still
// ends in abort.

namespace engine {

struct AssertFailure {
  const char* condition;
  const char* message;
  const char* file;
  int line;
};

using AssertHandler = void (*)(const AssertFailure& failure);

// Replaces the handler; null restores the default. Returns the previous one.
AssertHandler SetAssertHandler(AssertHandler handler);

// Writes "assertion failed: <message> (<condition>) at <file>:<line>" to the log and aborts.
void LogAndAbort(const AssertFailure& failure);

[[noreturn]] void AssertFailed(const char* condition, const char* message, const char* file, int line);

}  // namespace engine

#define ENGINE_ASSERT(condition, message) \
  ((condition) ? static_cast<void>(0) : ::engine::AssertFailed(#condition, message, __FILE__, __LINE__))
