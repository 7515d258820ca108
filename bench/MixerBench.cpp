// The mixer's cost for one frame's block of sound (1/60 s, 735 frames at 44.1 kHz) in the
// worst case the game can reach: every voice busy, each resampled at its own pitch, and the
// music crossfading between two tracks under a duck.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "audio/Mixer.h"

namespace {

using engine::AudioClip;
using engine::Mixer;

std::shared_ptr<const AudioClip> Tone(double seconds, double hz) {
  auto clip = std::make_shared<AudioClip>();
  clip->sampleRate = 22050;
  clip->channels = 1;
  const auto frames = static_cast<std::size_t>(seconds * clip->sampleRate);
  for (std::size_t i = 0; i < frames; ++i)
    clip->samples.push_back(
        static_cast<std::int16_t>(8000 * std::sin(6.2831853 * hz * static_cast<double>(i) / 22050)));
  return clip;
}

void BM_MixerBlock_AtVoiceLimit(benchmark::State& state) {
  Mixer mixer;
  const auto effect = Tone(1.0, 660);
  const auto sting = Tone(1.0, 440);
  mixer.PlayMusic(Tone(20.0, 220), "menu", 0.4f, 0);
  mixer.PlayMusic(Tone(20.0, 330), "level", 0.4f, 1000.0f);  // a crossfade that lasts the run
  std::vector<std::int16_t> block(735 * Mixer::Channels);
  int started = 0;
  for (auto _ : state) {
    while (mixer.ActiveVoices() < Mixer::MaxVoices) {
      const bool duck = started % Mixer::MaxVoices == 0;
      mixer.Play(duck ? sting : effect, "voice",
                 {.gain = 0.5f, .pitch = 0.9f + 0.02f * (started % 10), .ducksMusic = duck});
      ++started;
    }
    mixer.Mix(block);
    benchmark::DoNotOptimize(block.data());
  }
  state.counters["voices"] = mixer.ActiveVoices();
}
BENCHMARK(BM_MixerBlock_AtVoiceLimit)->Unit(benchmark::kMicrosecond);

}  // namespace
