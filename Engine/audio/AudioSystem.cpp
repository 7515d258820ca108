/*
 * Converts elapsed unscaled time into a count of sample frames, mixes that many into one reused
 * block and offers it to each output in turn.
 */
#include "audio/AudioSystem.h"

#include <cmath>

#include "core/Time.h"

namespace engine {

void AudioSystem::AddOutput(std::unique_ptr<AudioOutput> output) { outputs_.push_back(std::move(output)); }

void AudioSystem::RunStage() {
  const double now = Time::UnscaledTime();
  if (!started_) {
    started_ = true;
    // Taking off the first frame's delta gives that frame its own share: at 1/60 s it is due 735
    // frames rather than none.
    origin_ = now - Time::UnscaledDeltaTime();
  }
  // Counting from the origin instead of adding each frame's delta keeps rounding from drifting.
  const long due = std::lround((now - origin_) * Mixer::SampleRate);
  const long frames = due - rendered_;
  if (frames <= 0) return;
  rendered_ = due;
  block_.resize(static_cast<std::size_t>(frames) * Mixer::Channels);
  mixer_.Mix(block_);
  const long queueLimit = std::lround(MaxQueuedSeconds * Mixer::SampleRate);
  for (auto& output : outputs_) {
    const auto queued = output->QueuedFrames();
    if (queued && *queued > queueLimit) continue;
    output->Write(block_);
  }
}

void AudioSystem::ApplicationPaused(bool paused) {
  for (auto& output : outputs_) output->SetPaused(paused);
}

}  // namespace engine
