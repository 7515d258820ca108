#pragma once
// The sound device through OpenAL (OpenAL Soft on Linux and Android, emscripten's OpenAL over
// Web Audio in a browser): one source that plays a queue of streamed buffers, fed with the
// mixer's blocks. The mixing is the engine's own (audio/Mixer.h); OpenAL only plays it.
//
// The queue starts with PrefillSeconds of silence, so that a frame that comes a little late
// does not starve the device; a device that ran dry anyway starts over the same way.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioOutput.h"

namespace engine {

class OpenAlOutput final : public AudioOutput {
 public:
  static constexpr double PrefillSeconds = 0.05;

  // Null, with `error` saying why, when there is no device to open.
  static std::unique_ptr<OpenAlOutput> Open(std::string& error);
  ~OpenAlOutput() override;
  OpenAlOutput(const OpenAlOutput&) = delete;
  OpenAlOutput& operator=(const OpenAlOutput&) = delete;

  void Write(std::span<const std::int16_t> frames) override;
  std::optional<long> QueuedFrames() const override;
  void SetPaused(bool paused) override;

 private:
  struct Queued {
    unsigned int buffer;
    long frames;
  };
  OpenAlOutput(void* device, void* context, unsigned int source)
      : device_(device), context_(context), source_(source) {}
  void Reclaim();
  void Enqueue(std::span<const std::int16_t> frames);

  // OpenAL's ALCdevice and ALCcontext: their struct names differ between implementations, so
  // this header keeps them opaque.
  void* device_;
  void* context_;
  unsigned int source_;
  std::deque<Queued> queued_;
  std::vector<unsigned int> spare_;
  bool paused_ = false;
};

}  // namespace engine
