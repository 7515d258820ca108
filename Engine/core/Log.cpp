/*
 * Routes each line from the static Log calls to the one sink installed for the process. Log::Write
 * takes its own reference to that sink under a mutex, then writes with the mutex released. The
 * standard error sink filters lines by level and area tag, while the capturing sink stores copies
 * under its own lock. ScopedLogCapture swaps a capturing sink in and puts the previous one back
 * when it ends.
 */
#include "core/Log.h"

#include <algorithm>
#include <cstdio>

namespace engine {
namespace {

std::mutex sinkMutex;

// The process's, not a runtime's: lines come from any thread, before the first runtime and after
// the last (a start-up failure, a tool's report).
std::shared_ptr<LogSink>& CurrentSink() {
  // Built on first use, so a line logged during static initialisation still finds a sink.
  static std::shared_ptr<LogSink> sink = std::make_shared<StderrLogSink>();
  return sink;
}

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "?";
}

}  // namespace

std::string_view LineTag(std::string_view text) {
  if (!text.starts_with('[')) return {};
  const std::size_t close = text.find("] ");
  // For "[Save] done" close is 5 and the tag is the 4 characters from 1; "[] done" has close 1 and
  // no tag.
  if (close == std::string_view::npos || close <= 1) return {};
  const std::string_view tag = text.substr(1, close - 1);
  return tag.find(' ') == std::string_view::npos ? tag : std::string_view{};
}

bool IsTaggedLine(std::string_view text) { return !LineTag(text).empty(); }

bool StderrLogSink::Shows(LogLevel level, std::string_view text) const {
  if (verbose_ || level != LogLevel::Info) return true;
  const std::string_view tag = LineTag(text);
  return !tag.empty() && std::find(routineAreas_.begin(), routineAreas_.end(), tag) == routineAreas_.end();
}

void StderrLogSink::Write(LogLevel level, std::string_view text) {
  if (!Shows(level, text)) return;
  // The precision bounds the read, since a string_view need not end in a null.
  std::fprintf(stderr, "%s: %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
}

void CapturingLogSink::Write(LogLevel level, std::string_view text) {
  std::lock_guard lock(mutex_);
  entries_.push_back({level, std::string(text)});
}

std::vector<CapturingLogSink::Entry> CapturingLogSink::Entries() const {
  std::lock_guard lock(mutex_);
  return entries_;
}

std::vector<std::string> CapturingLogSink::Lines(LogLevel level) const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> lines;
  for (const auto& e : entries_)
    if (e.level == level) lines.push_back(e.text);
  return lines;
}

bool CapturingLogSink::Contains(LogLevel level, std::string_view text) const { return Count(level, text) > 0; }

int CapturingLogSink::Count(LogLevel level, std::string_view text) const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
                                        [&](const Entry& e) { return e.level == level && e.text == text; }));
}

void CapturingLogSink::Clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
  std::shared_ptr<LogSink> sink;
  {
    // Held only for the copy: a sink may log or replace the sink from its own Write without
    // deadlocking here, and the copy keeps it alive if another thread replaces it meanwhile.
    std::lock_guard lock(sinkMutex);
    sink = CurrentSink();
  }
  sink->Write(level, text);
}

std::shared_ptr<LogSink> Log::SetSink(std::shared_ptr<LogSink> sink) {
  std::lock_guard lock(sinkMutex);
  auto previous = CurrentSink();
  CurrentSink() = sink ? std::move(sink) : std::make_shared<StderrLogSink>();
  return previous;
}

// Relies on sink_ being declared before previous_, so it exists when installed.
ScopedLogCapture::ScopedLogCapture() : sink_(std::make_shared<CapturingLogSink>()), previous_(Log::SetSink(sink_)) {}

// Nested captures must end in reverse order, or a finished one is reinstalled.
ScopedLogCapture::~ScopedLogCapture() { Log::SetSink(previous_); }

}  // namespace engine
