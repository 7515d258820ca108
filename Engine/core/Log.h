#pragma once
// The engine's log: three levels, one replaceable sink. Lines carry the area tags the game
// gives them ("[Save] ..."); the log adds nothing to the text.
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Write(LogLevel level, std::string_view text) = 0;
};

// True for an info line that begins with an area tag ("[Save] ...", "[Boot] ..."): a service
// reporting what it did, as opposed to the untagged chatter of a level's objects.
bool IsTaggedLine(std::string_view text);
// The area tag of a tagged line without its brackets ("Save"), or empty.
std::string_view LineTag(std::string_view text);

// Writes "info: ", "warning: " or "error: " and the text to standard error. A quiet sink leaves
// out the untagged info lines (in a level, one or more per object per second) and the info lines
// of the routine areas it is given (services that report every step of their start); warnings,
// errors and the other tagged lines always show.
class StderrLogSink final : public LogSink {
 public:
  explicit StderrLogSink(bool verbose = true, std::vector<std::string> routineAreas = {})
      : verbose_(verbose), routineAreas_(std::move(routineAreas)) {}
  void Write(LogLevel level, std::string_view text) override;

 private:
  bool Shows(LogLevel level, std::string_view text) const;

  bool verbose_;
  std::vector<std::string> routineAreas_;
};

// Keeps every line, for tests. Safe to write from any thread.
class CapturingLogSink final : public LogSink {
 public:
  struct Entry {
    LogLevel level;
    std::string text;
  };
  void Write(LogLevel level, std::string_view text) override;
  std::vector<Entry> Entries() const;
  std::vector<std::string> Lines(LogLevel level) const;
  bool Contains(LogLevel level, std::string_view text) const;
  // Number of lines of that level equal to text.
  int Count(LogLevel level, std::string_view text) const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
};

class Log {
 public:
  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);

  // Replaces the sink; a null sink restores standard error. Returns the previous sink.
  static std::shared_ptr<LogSink> SetSink(std::shared_ptr<LogSink> sink);
};

// Installs a capturing sink for its lifetime (tests).
class ScopedLogCapture {
 public:
  ScopedLogCapture();
  ~ScopedLogCapture();
  ScopedLogCapture(const ScopedLogCapture&) = delete;
  ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;
  CapturingLogSink& operator*() { return *sink_; }
  CapturingLogSink* operator->() { return sink_.get(); }

 private:
  std::shared_ptr<CapturingLogSink> sink_;
  std::shared_ptr<LogSink> previous_;
};

}  // namespace engine
