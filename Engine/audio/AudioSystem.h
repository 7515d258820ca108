#pragma once
// The engine's audio: the mixer, the sounds by name and the outputs, run once per frame.
//
// Each frame the mixer renders exactly the frame's share of unscaled time (44100 frames a
// second, the remainder carried over), so a recording is in step with the game: N fixed-step
// frames of 1/60 s give N/60 s of sound. Every output gets the same block. A real-time output
// (the device) that already holds more than MaxQueuedSeconds skips the block instead of falling
// further behind: that happens only when frames run faster than real time (a scripted run).
//
// The application's pause pauses the outputs; no frames run while it lasts, so the mix simply
// resumes where it stopped. Without any output the mixer still runs, and nothing is heard.
#include <memory>
#include <vector>

#include "audio/AudioOutput.h"
#include "audio/Mixer.h"
#include "audio/SoundBank.h"
#include "core/Runtime.h"

namespace engine {

class AudioSystem final : public RuntimeSystem {
 public:
  static constexpr double MaxQueuedSeconds = 0.12;

  explicit AudioSystem(int maxVoices = Mixer::MaxVoices) : mixer_(maxVoices) {}

  void AddOutput(std::unique_ptr<AudioOutput> output);
  Mixer& GetMixer() { return mixer_; }
  SoundBank& Sounds() { return sounds_; }

 private:
  void RunStage() override;
  void ApplicationPaused(bool paused) override;

  Mixer mixer_;
  SoundBank sounds_;
  std::vector<std::unique_ptr<AudioOutput>> outputs_;
  bool started_ = false;
  double origin_ = 0;  // unscaled time of the first frame
  long rendered_ = 0;  // frames mixed since then
  std::vector<std::int16_t> block_;
};

}  // namespace engine
