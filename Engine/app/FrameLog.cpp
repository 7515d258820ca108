/*
 * Writes one text line per timed frame, pairing its wall time with the growth of the thread's
 * file-call total between two readings.
 */
#include "app/FrameLog.h"

#include <string>

#include "core/FileIo.h"
#include "core/Log.h"

namespace engine {

FrameLog::FrameLog(const std::filesystem::path& file) : out_(std::fopen(file.c_str(), "w")) {
  if (out_ == nullptr) Log::Error("[Frames] cannot write the frame log " + file.string());
}

FrameLog::~FrameLog() {
  if (out_ != nullptr) std::fclose(out_);
}

std::chrono::nanoseconds FrameLog::FileTime() { return FileIo::ThreadTimeInCalls(); }

void FrameLog::Write(long frameNumber, std::chrono::nanoseconds wall, std::chrono::nanoseconds inFiles) {
  if (out_ == nullptr) return;
  using Ms = std::chrono::duration<double, std::milli>;
  // Fractional milliseconds keep microsecond detail: 16,667,000 ns prints as 16.667.
  std::fprintf(out_, "%ld %.3f %.3f\n", frameNumber, Ms(wall).count(), Ms(inFiles).count());
}

}  // namespace engine
