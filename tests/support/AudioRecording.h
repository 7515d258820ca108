#pragma once
// Listens to a runtime's audio the way a player would, headless: installs an audio system whose
// one output records every block it is given, and logs every voice the mixer starts.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/AudioSystem.h"
#include "core/Runtime.h"

namespace quarvel::testing {

class AudioRecording {
 public:
  struct Heard {
    std::vector<std::int16_t> samples;  // interleaved stereo
    std::vector<engine::VoiceStart> started;
    bool paused = false;
    // What the output reports as still queued; set to act as a real-time device.
    std::optional<long> queuedFrames;
  };

  explicit AudioRecording(engine::Runtime& runtime, int maxVoices = engine::Mixer::MaxVoices);

  engine::AudioSystem& System() { return *system_; }
  engine::Mixer& GetMixer() { return system_->GetMixer(); }
  Heard& Get() { return *heard_; }
  const std::vector<engine::VoiceStart>& Started() const { return heard_->started; }
  std::vector<std::string> StartedNames() const;
  // The effects started from the index `from` of Started() on, by name.
  std::vector<std::string> EffectsSince(std::size_t from) const;
  long Frames() const { return static_cast<long>(heard_->samples.size() / engine::Mixer::Channels); }
  // The largest sample magnitude in frames [from, Frames()).
  int PeakSince(long fromFrame) const;

 private:
  std::shared_ptr<Heard> heard_ = std::make_shared<Heard>();
  engine::AudioSystem* system_;
};

}  // namespace quarvel::testing
