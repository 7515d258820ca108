#pragma once
// The audio backend seam: where the mixer's output goes. The mixer renders one block per frame
// (the frame's share of time) and hands it to every output: the sound device, a WAV recorder, a
// test's recording output. A new platform (a browser, a phone) provides a device output and
// nothing else changes.
#include <cstdint>
#include <optional>
#include <span>

namespace engine {

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;

  // The next block of the mix: interleaved stereo 16-bit frames at Mixer::SampleRate.
  virtual void Write(std::span<const std::int16_t> frames) = 0;
  // Frames written but not yet heard, for an output that plays in real time; none for one that
  // takes blocks as fast as they come (a file). The audio system keeps a real-time output's
  // queue short, so that a sound is heard soon after the game starts it.
  virtual std::optional<long> QueuedFrames() const { return std::nullopt; }
  // The application went to the background or came back; a device stops playing meanwhile.
  virtual void SetPaused(bool /*paused*/) {}
};

}  // namespace engine
