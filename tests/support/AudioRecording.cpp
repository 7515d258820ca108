/*
 * Keeps what was heard in one shared state: the output appends the samples it is given, a handler
 * on the mixer appends the voice starts, and the queries read both. The code here only appends, so
 * a position noted earlier can serve as the start of a later query.
 */
#include "AudioRecording.h"

#include <cstdlib>

namespace quarvel::testing {
namespace {

class RecordingOutput final : public engine::AudioOutput {
 public:
  explicit RecordingOutput(std::shared_ptr<AudioRecording::Heard> heard) : heard_(std::move(heard)) {}
  void Write(std::span<const std::int16_t> frames) override {
    // Despite its name, the span counts single samples, with both channels interleaved.
    heard_->samples.insert(heard_->samples.end(), frames.begin(), frames.end());
  }
  std::optional<long> QueuedFrames() const override { return heard_->queuedFrames; }
  void SetPaused(bool paused) override { heard_->paused = paused; }

 private:
  std::shared_ptr<AudioRecording::Heard> heard_;
};

}  // namespace

AudioRecording::AudioRecording(engine::Runtime& runtime, int maxVoices) {
  auto system = std::make_unique<engine::AudioSystem>(maxVoices);
  system->AddOutput(std::make_unique<RecordingOutput>(heard_));
  // The log shares the recording's state, not the recording: the runtime (and its mixer) may
  // outlive this object or die before it.
  system->GetMixer().Started().Add(engine::Event<const engine::VoiceStart&>::Handler::Lambda(
      [heard = heard_](const engine::VoiceStart& start) { heard->started.push_back(start); }));
  // The runtime takes ownership, so the output and handler are attached first and only a borrowed
  // pointer is kept.
  system_ = &runtime.AddSystem(engine::FrameStage::Render, std::move(system));
}

std::vector<std::string> AudioRecording::StartedNames() const {
  std::vector<std::string> names;
  for (const auto& start : heard_->started) names.push_back(start.name);
  return names;
}

std::vector<std::string> AudioRecording::EffectsSince(std::size_t from) const {
  std::vector<std::string> names;
  for (std::size_t i = from; i < heard_->started.size(); ++i)
    if (!heard_->started[i].music) names.push_back(heard_->started[i].name);
  return names;
}

int AudioRecording::PeakSince(long fromFrame) const {
  int peak = 0;
  // Converts a frame to a sample index: in stereo, frame 100 starts at sample 200. A start at or
  // past the end gives 0.
  for (std::size_t i = static_cast<std::size_t>(fromFrame) * engine::Mixer::Channels; i < heard_->samples.size(); ++i)
    peak = std::max(peak, std::abs(static_cast<int>(heard_->samples[i])));
  return peak;
}

}  // namespace quarvel::testing
