#pragma once
// One line per frame, for finding a run's worst frames and what made them slow:
//
//   <frame number> <wall milliseconds> <milliseconds of it inside FileIo's calls>
//
// The wall time is the whole frame on the main thread (what a player waits); the file part is
// the main thread's own time in file calls during it (FileIo::ThreadTimeInCalls), so a frame
// slowed by a save or a cache write shows it. tools/frame-table.py reads these files.
#include <chrono>
#include <cstdio>
#include <filesystem>

namespace engine {

class FrameLog {
 public:
  // Creates or truncates file; a file that cannot be opened is reported once in the log and
  // nothing is written.
  explicit FrameLog(const std::filesystem::path& file);
  ~FrameLog();
  FrameLog(const FrameLog&) = delete;
  FrameLog& operator=(const FrameLog&) = delete;

  // Runs frame and writes its line.
  template <class Frame>
  void Time(long frameNumber, Frame&& frame) {
    const auto fileStart = FileTime();
    const auto start = std::chrono::steady_clock::now();
    frame();
    Write(frameNumber, std::chrono::steady_clock::now() - start, FileTime() - fileStart);
  }

 private:
  static std::chrono::nanoseconds FileTime();
  void Write(long frameNumber, std::chrono::nanoseconds wall, std::chrono::nanoseconds inFiles);

  std::FILE* out_ = nullptr;
};

}  // namespace engine
