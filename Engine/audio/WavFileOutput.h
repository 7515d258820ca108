#pragma once
// An output that records the mix to a WAV file (16-bit PCM, stereo, Mixer::SampleRate). The
// header's sizes are brought up to date after every block, so the file is complete even when
// the program ends without closing it.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "audio/AudioOutput.h"

namespace engine {

class WavFileOutput final : public AudioOutput {
 public:
  // Null, with `error` set, when the file cannot be created.
  static std::unique_ptr<WavFileOutput> Open(const std::filesystem::path& file, std::string& error);
  ~WavFileOutput() override;
  WavFileOutput(const WavFileOutput&) = delete;
  WavFileOutput& operator=(const WavFileOutput&) = delete;

  void Write(std::span<const std::int16_t> frames) override;
  long FramesWritten() const { return frames_; }

 private:
  explicit WavFileOutput(std::FILE* file) : file_(file) {}
  void WriteHeader();

  std::FILE* file_;
  long frames_ = 0;
  bool failed_ = false;
};

}  // namespace engine
