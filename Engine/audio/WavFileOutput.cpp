/*
 * Opens a file with a header for zero frames, then appends each block of samples and rewrites the
 * header at the front from the running frame count. Both steps share one file position, so
 * WriteHeader leaves it at the end for the next block. The first failure sets failed_, after which
 * Write does nothing.
 */
#include "audio/WavFileOutput.h"

#include <array>
#include <bit>

#include "audio/Mixer.h"
#include "audio/WavHeader.h"
#include "core/Log.h"

namespace engine {
namespace {

// Shifting puts the low byte first whatever the machine's byte order: 436 becomes B4 01 00 00.
void PutU32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}
void PutU16(std::uint8_t* at, std::uint16_t value) {
  at[0] = static_cast<std::uint8_t>(value);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}

}  // namespace

std::array<std::uint8_t, 44> WavHeader(int channels, int sampleRate, long frames) {
  const auto frameBytes = static_cast<std::uint32_t>(channels * 2);
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(frames) * frameBytes;
  std::array<std::uint8_t, 44> header{};
  auto tag = [&](int at, const char* text) {
    for (int i = 0; i < 4; ++i) header[static_cast<std::size_t>(at + i)] = static_cast<std::uint8_t>(text[i]);
  };
  tag(0, "RIFF");
  // The RIFF size leaves out its own field and the tag before it, hence 44 - 8 = 36 header bytes.
  // For 100 stereo frames, dataBytes is 400 and this field 436.
  PutU32(&header[4], 36 + dataBytes);
  tag(8, "WAVE");
  tag(12, "fmt ");
  PutU32(&header[16], 16);
  PutU16(&header[20], 1);  // PCM
  PutU16(&header[22], static_cast<std::uint16_t>(channels));
  PutU32(&header[24], static_cast<std::uint32_t>(sampleRate));
  PutU32(&header[28], static_cast<std::uint32_t>(sampleRate) * frameBytes);
  PutU16(&header[32], static_cast<std::uint16_t>(frameBytes));
  PutU16(&header[34], 16);
  tag(36, "data");
  PutU32(&header[40], dataBytes);
  return header;
}

std::unique_ptr<WavFileOutput> WavFileOutput::Open(const std::filesystem::path& file, std::string& error) {
  std::FILE* handle = std::fopen(file.c_str(), "wb");
  if (!handle) {
    error = "cannot create " + file.string();
    return nullptr;
  }
  std::unique_ptr<WavFileOutput> output(new WavFileOutput(handle));
  output->WriteHeader();
  if (output->failed_) {
    error = "cannot write " + file.string();
    // Leaving here destroys output, whose destructor closes the handle.
    return nullptr;
  }
  return output;
}

WavFileOutput::~WavFileOutput() { std::fclose(file_); }

void WavFileOutput::WriteHeader() {
  const auto header = WavHeader(Mixer::Channels, Mixer::SampleRate, frames_);
  if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(header.data(), 1, header.size(), file_) != header.size() ||
      std::fseek(file_, 0, SEEK_END) != 0)
    failed_ = true;
}

void WavFileOutput::Write(std::span<const std::int16_t> frames) {
  if (failed_ || frames.empty()) return;
  // WAV is little-endian, like every machine this runs on.
  static_assert(std::endian::native == std::endian::little);
  if (std::fwrite(frames.data(), sizeof(std::int16_t), frames.size(), file_) != frames.size()) {
    failed_ = true;
    Log::Error("[Audio] The audio recording could not be written; it stops here");
    return;
  }
  // The span counts single samples, so 512 stereo values are 256 frames.
  frames_ += static_cast<long>(frames.size() / Mixer::Channels);
  WriteHeader();
  // Moves the block and header out of the stdio buffer, so they outlast a process that ends
  // without fclose.
  std::fflush(file_);
}

}  // namespace engine
