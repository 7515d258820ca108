/*
 * Mixes notes and noise bursts into one float buffer and turns it into 16-bit samples. Both Add
 * overloads and Echo sum through AddSample, which alone decides whether a sample past the end
 * wraps or is dropped, so sounds may overlap in any order. Echo, MatchLoudness and FadeOutEnd work
 * on what the buffer holds when called, so sounds added later miss them. Nothing limits the sum
 * until Pcm16 clamps it.
 */
#include "App/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quarvel::sounds {
namespace {

constexpr double TwoPi = 2 * std::numbers::pi;
// Every note ends with this fade, so no note stops on a click.
constexpr double ReleaseSeconds = 0.006;

// The three factors multiply, so a note shorter than ReleaseSeconds never reaches full level.
double Envelope(double t, double seconds, double attack, double decay) {
  const double rise = attack > 0 ? std::min(1.0, t / attack) : 1.0;
  const double fall = t > attack ? std::exp(-(t - attack) / decay) : 1.0;
  const double release = std::clamp((seconds - t) / ReleaseSeconds, 0.0, 1.0);
  return rise * fall * release;
}

}  // namespace

double NoteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

Track::Track(double seconds, bool wraps)
    : samples_(static_cast<std::size_t>(std::lround(seconds * SampleRate)), 0.0f), wraps_(wraps) {}

void Track::AddSample(long index, double value) {
  const long length = static_cast<long>(samples_.size());
  // The remainder of a negative index is negative in C++, hence the second step: with length 100,
  // -3 becomes 97.
  if (wraps_) index = ((index % length) + length) % length;
  if (index < 0 || index >= length) return;
  samples_[static_cast<std::size_t>(index)] += static_cast<float>(value);
}

void Track::Add(double at, const Tone& tone) {
  const long start = std::lround(at * SampleRate);
  const long count = std::lround(tone.seconds * SampleRate);
  double phase = 0;
  for (long n = 0; n < count; ++n) {
    const double t = static_cast<double>(n) / SampleRate;
    const double progress = static_cast<double>(n) / static_cast<double>(count);
    // The glide is even in pitch, not in hertz: from 440 to 880 it passes about 622 halfway.
    double hz = tone.endHz > 0 ? tone.hz * std::pow(tone.endHz / tone.hz, progress) : tone.hz;
    hz *= 1 + tone.vibratoDepth * std::sin(TwoPi * tone.vibratoHz * t);
    // Phase, in cycles, is summed step by step; computing it as hz * t would make it jump whenever
    // the pitch moves.
    phase += hz / SampleRate;
    double value = 0;
    // Partials at or above half the sample rate (11025 Hz) are left out, as they would fold back
    // as false lower tones.
    for (const auto& [ratio, amplitude] : tone.timbre)
      if (hz * ratio < SampleRate / 2.0) value += amplitude * std::sin(TwoPi * ratio * phase);
    AddSample(start + n, value * tone.gain * Envelope(t, tone.seconds, tone.attack, tone.decay));
  }
}

void Track::Add(double at, const Noise& noise) {
  const long start = std::lround(at * SampleRate);
  const long count = std::lround(noise.seconds * SampleRate);
  std::uint32_t state = noise.seed;
  const double lowAlpha = 1 - std::exp(-TwoPi * noise.lowpassHz / SampleRate);
  const double highAlpha = 1 - std::exp(-TwoPi * noise.highpassHz / SampleRate);
  double low = 0, slow = 0;
  for (long n = 0; n < count; ++n) {
    state = state * 1664525u + 1013904223u;  // a fixed generator: the same sound on every bake
    const double white = static_cast<double>(state >> 8) / static_cast<double>(1u << 24) * 2 - 1;
    low += lowAlpha * (white - low);
    // Subtracting this slower average removes the lows; with highpassHz 0 it stays 0 and nothing
    // is removed.
    slow += highAlpha * (low - slow);
    const double t = static_cast<double>(n) / SampleRate;
    AddSample(start + n, (low - slow) * noise.gain * Envelope(t, noise.seconds, noise.attack, noise.decay));
  }
}

void Track::Echo(double delay, double feedback, int repeats) {
  // Repeats read from this copy, so they don't echo each other: feedback 0.5 gives 0.5, 0.25,
  // 0.125.
  const std::vector<float> dry = samples_;
  const long shift = std::lround(delay * SampleRate);
  double gain = 1;
  for (int r = 1; r <= repeats; ++r) {
    gain *= feedback;
    for (std::size_t i = 0; i < dry.size(); ++i)
      if (dry[i] != 0) AddSample(static_cast<long>(i) + shift * r, dry[i] * gain);
  }
}

void Track::MatchLoudness(double rms, double peakCap) {
  const std::size_t window = SampleRate / 20;
  double loudest = 0, energy = 0, peak = 0;
  for (std::size_t i = 0; i < samples_.size(); ++i) {
    energy += samples_[i] * samples_[i];
    // Keeps energy a running sum over the last 1102 samples.
    if (i >= window) energy -= samples_[i - window] * samples_[i - window];
    loudest = std::max(loudest, energy);
    peak = std::max(peak, static_cast<double>(std::fabs(samples_[i])));
  }
  const double current = std::sqrt(std::max(loudest, 0.0) / static_cast<double>(std::min(window, samples_.size())));
  if (current <= 0) return;
  // With current 0.1, peak 0.6, rms 0.2 and peakCap 0.9, the cap wins: 1.5 instead of 2.
  const double scale = std::min(rms / current, peakCap / peak);
  for (float& s : samples_) s = static_cast<float>(s * scale);
}

void Track::FadeOutEnd(double seconds) {
  // Counted back from the end, so the very last sample is multiplied by 0.
  const long count = std::min(static_cast<long>(samples_.size()), std::lround(seconds * SampleRate));
  for (long n = 0; n < count; ++n)
    samples_[samples_.size() - 1 - static_cast<std::size_t>(n)] *= static_cast<float>(n) / static_cast<float>(count);
}

std::vector<std::int16_t> Track::Pcm16() const {
  std::vector<std::int16_t> pcm;
  pcm.reserve(samples_.size());
  for (float s : samples_) pcm.push_back(static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f)));
  return pcm;
}

}  // namespace quarvel::sounds
