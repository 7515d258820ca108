/*
 * Sums effect voices and up to two music tracks into float buffers, then applies the bus, duck and
 * limiter stages while converting to 16 bits. Playing or stopping something only edits the voice
 * list and the two track slots; positions, fades and ramps move when Mix runs, so a change is
 * heard from the next block on. The current track and the one fading out live in separate slots,
 * which is what makes a crossfade possible.
 */
#include "audio/Mixer.h"

#include <algorithm>
#include <cmath>

#include "core/Assert.h"

namespace engine {
namespace {

constexpr float SampleScale = 1.0f / 32768.0f;

// Gives the step that covers a range of 1 in the given time: 0.01 s gives 1/441 per frame. Zero or
// negative time gives 1, the whole range in one frame.
float PerFrame(float seconds) { return seconds > 0 ? 1.0f / (seconds * Mixer::SampleRate) : 1.0f; }

// Linear interpolation between frames i and next of one channel.
float Interpolate(const AudioClip& clip, long i, long next, float f, int channel) {
  const float a = clip.samples[static_cast<std::size_t>(i * clip.channels + channel)];
  // A negative next stands for silence after the clip, so the last frame slopes to zero instead of
  // reading past the samples.
  const float b = next < 0 ? 0.0f : clip.samples[static_cast<std::size_t>(next * clip.channels + channel)];
  return (a + (b - a) * f) * SampleScale;
}

// Linear below the knee, above it a tanh shoulder that approaches full scale without a corner.
float SoftLimit(float x) {
  const float magnitude = std::fabs(x);
  if (magnitude <= Mixer::LimitKnee) return x;
  const float room = 1.0f - Mixer::LimitKnee;
  // With the knee at 0.8, a magnitude of 1.0 comes out as 0.8 + 0.2 * tanh(1), about 0.95.
  const float bent = Mixer::LimitKnee + room * std::tanh((magnitude - Mixer::LimitKnee) / room);
  return std::copysign(bent, x);
}

}  // namespace

// Clamping stops the value exactly on the target instead of letting it step back and forth across
// it.
void Mixer::Ramp::Advance(float target, float perFrame) {
  if (value < target)
    value = std::min(target, value + perFrame);
  else if (value > target)
    value = std::max(target, value - perFrame);
}

Mixer::Mixer(int maxVoices) : maxVoices_(maxVoices) {
  ENGINE_ASSERT(maxVoices > 0, "the mixer needs room for at least one voice");
  voices_.reserve(static_cast<std::size_t>(maxVoices));
}

bool Mixer::Play(std::shared_ptr<const AudioClip> clip, const std::string& name, PlayOptions options) {
  if (!effects_.on || !clip || clip->Frames() == 0) return false;
  // A 22050 Hz clip at pitch 1 steps 0.5 clip frames per output frame. The floor of 0.01 keeps a
  // zero or negative pitch from stalling the voice or running it backwards.
  Voice voice{clip,
              0,
              static_cast<double>(clip->sampleRate) * std::max(options.pitch, 0.01f) / SampleRate,
              std::max(options.gain, 0.0f),
              options.ducksMusic,
              nextStartOrder_++};
  if (static_cast<int>(voices_.size()) < maxVoices_) {
    voices_.push_back(std::move(voice));
  } else {
    // Age is read from startOrder because a reused slot holds a newer voice than its neighbours,
    // so list position says nothing about it.
    auto oldest = std::min_element(voices_.begin(), voices_.end(),
                                   [](const Voice& a, const Voice& b) { return a.startOrder < b.startOrder; });
    *oldest = std::move(voice);
  }
  started_.Raise(VoiceStart{name, options.gain, options.pitch, false, options.ducksMusic});
  return true;
}

void Mixer::StartFade(Track& track, float target, float seconds) {
  const float step = PerFrame(seconds);
  // The step is sized for a full fade from 0 to 1, so a track caught halfway gets there in half
  // the given time.
  track.fadeStep = target > track.fade ? step : -step;
}

void Mixer::PlayMusic(std::shared_ptr<const AudioClip> clip, const std::string& name, float gain, float fadeSeconds) {
  if (!clip || clip->Frames() == 0) return;
  if (music_.clip && music_.name == name) return;
  if (fadingOut_.clip && fadingOut_.name == name) {
    // Back to the track that was fading out: it fades in again from where it is.
    std::swap(music_, fadingOut_);
  } else {
    // There is one slot for fading out: the track playing now replaces any still fading there,
    // while with nothing playing an earlier fade-out runs on.
    if (music_.clip) fadingOut_ = std::move(music_);
    music_ = Track{clip, name, 0, static_cast<double>(clip->sampleRate) / SampleRate, gain, 0, 0};
    started_.Raise(VoiceStart{name, gain, 1, true, false});
  }
  music_.gain = gain;
  StartFade(music_, 1, fadeSeconds);
  // After StopMusic the swap above leaves an empty track in this slot, so there may be nothing to
  // fade.
  if (fadingOut_.clip) StartFade(fadingOut_, 0, fadeSeconds);
}

void Mixer::StopMusic(float fadeSeconds) {
  // Without this return, a second stop during a fade-out would overwrite the fading track with an
  // empty one and cut it off.
  if (!music_.clip) return;
  fadingOut_ = std::move(music_);
  music_ = Track{};
  StartFade(fadingOut_, 0, fadeSeconds);
}

// Only the flag changes here. Mix drops the voices once the ramp reaches zero, so switching back
// on before then keeps them playing.
void Mixer::SetEffectsOn(bool on) { effects_.on = on; }
void Mixer::SetMusicOn(bool on) { musicBus_.on = on; }

void Mixer::MixVoices(int frames) {
  for (auto it = voices_.begin(); it != voices_.end();) {
    Voice& voice = *it;
    const AudioClip& clip = *voice.clip;
    const long length = clip.Frames();
    float* out = mix_.data();
    int frame = 0;
    for (; frame < frames; ++frame) {
      const long i = static_cast<long>(voice.position);
      if (i >= length) break;
      const float f = static_cast<float>(voice.position - static_cast<double>(i));
      const long next = i + 1 < length ? i + 1 : -1;
      const float left = Interpolate(clip, i, next, f, 0) * voice.gain;
      const float right = clip.channels == 2 ? Interpolate(clip, i, next, f, 1) * voice.gain : left;
      out[2 * frame] += left;
      out[2 * frame + 1] += right;
      voice.position += voice.step;
    }
    // Leaving the loop early means the clip ran out. A voice that ends exactly with the block
    // stays listed until the next Mix.
    if (frame < frames)
      it = voices_.erase(it);
    else
      ++it;
  }
}

void Mixer::MixTrack(Track& track, int frames) {
  const AudioClip& clip = *track.clip;
  const long length = clip.Frames();
  float* out = musicMix_.data();
  for (int frame = 0; frame < frames; ++frame) {
    const long i = static_cast<long>(track.position);
    const float f = static_cast<float>(track.position - static_cast<double>(i));
    // The loop's last frame blends into its first, so the seam is as smooth as any other frame.
    const long next = i + 1 < length ? i + 1 : 0;
    const float gain = track.gain * track.fade;
    const float left = Interpolate(clip, i, next, f, 0) * gain;
    const float right = clip.channels == 2 ? Interpolate(clip, i, next, f, 1) * gain : left;
    out[2 * frame] += left;
    out[2 * frame + 1] += right;
    track.position += track.step;
    // Subtracting the length keeps the fraction: in a 100-frame loop, position 100.25 goes on at
    // 0.25.
    if (track.position >= static_cast<double>(length)) track.position -= static_cast<double>(length);
    track.fade = std::clamp(track.fade + track.fadeStep, 0.0f, 1.0f);
  }
}

void Mixer::Mix(std::span<std::int16_t> out) {
  const int frames = static_cast<int>(out.size() / Channels);
  const std::size_t samples = static_cast<std::size_t>(frames) * Channels;
  mix_.assign(samples, 0.0f);
  musicMix_.assign(samples, 0.0f);

  // Read before MixVoices removes finished voices, so a ducking voice that ends within this block
  // still lowers the music for all of it.
  const bool ducking = std::any_of(voices_.begin(), voices_.end(), [](const Voice& v) { return v.ducksMusic; });
  MixVoices(frames);
  if (music_.clip) MixTrack(music_, frames);
  if (fadingOut_.clip) {
    MixTrack(fadingOut_, frames);
    // Emptying the slot also means PlayMusic no longer finds this name to resume and starts the
    // track from its beginning.
    if (fadingOut_.fade <= 0) fadingOut_ = Track{};
  }

  const float rampStep = PerFrame(RampSeconds);
  const float duckTarget = ducking ? DuckGain : 1.0f;
  // Scaled by the distance between 1 and DuckGain so that the full move takes the stated time: 0.7
  // over 2205 frames for the attack.
  const float duckStep = (1.0f - DuckGain) * PerFrame(ducking ? DuckAttackSeconds : DuckReleaseSeconds);
  for (int frame = 0; frame < frames; ++frame) {
    effects_.Advance(effects_.on ? 1.0f : 0.0f, rampStep);
    musicBus_.Advance(musicBus_.on ? 1.0f : 0.0f, rampStep);
    if (duck_ < duckTarget)
      duck_ = std::min(duckTarget, duck_ + duckStep);
    else
      duck_ = std::max(duckTarget, duck_ - duckStep);
    const float musicGain = musicBus_.value * duck_;
    for (int channel = 0; channel < Channels; ++channel) {
      const std::size_t s = static_cast<std::size_t>(frame * Channels + channel);
      const float sample = SoftLimit(mix_[s] * effects_.value + musicMix_[s] * musicGain);
      // The limiter keeps the sample within -1 to 1, so the scaled value fits 16 bits.
      out[s] = static_cast<std::int16_t>(std::lround(sample * 32767.0f));
    }
  }
  // An effects bus that has faded out drops its voices: they would come back mid-sound.
  if (!effects_.on && effects_.value <= 0) voices_.clear();
}

}  // namespace engine
